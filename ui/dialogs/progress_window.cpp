// SPDX-License-Identifier: Apache-2.0
#include "progress_window.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "resources.h"
#include "session.h"

namespace {

// Posted by the worker to the dialog.
constexpr ULONG kMsgProgress = WM_USER + 1;
constexpr ULONG kMsgWorkEnded = WM_USER + 2;

class ProgressRun final : public ProgressReporter {
public:
    ProgressRun(const char *title, const ProgressState &initial, const ProgressWork &work)
        : title_(title), latest_(initial), work_(work)
    {
    }

    void Report(const ProgressState &state) override
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            latest_ = state;
            // One message on its way is enough: it fetches the newest state.
            if (posted_)
                return;
            posted_ = true;
        }
        WinPostMsg(dialog_, kMsgProgress, MPVOID, MPVOID);
    }

    const std::atomic<bool> &CancelRequested() const override { return cancel_; }

    void Start(HWND dialog)
    {
        dialog_ = dialog;
        WinSetWindowText(dialog, title_);
        Show(latest_);
        worker_ = std::thread([this] {
            // Whatever happens to the work, the window must hear of its end.
            try {
                work_(*this);
            } catch (...) {
            }
            WinPostMsg(dialog_, kMsgWorkEnded, MPVOID, MPVOID);
        });
    }

    void ShowLatest()
    {
        ProgressState state;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            state = latest_;
            posted_ = false;
        }
        Show(state);
    }

    void Cancel()
    {
        cancel_ = true;
        WinEnableWindow(WinWindowFromID(dialog_, kIdProgressCancel), FALSE);
    }

    // Also when the dialog went without the work's end (it could not be made, or was
    // closed from outside): the work is told to stop and waited for.
    void Finish()
    {
        cancel_ = true;
        if (worker_.joinable())
            worker_.join();
    }

    HWND Dialog() const { return dialog_; }

private:
    void Show(const ProgressState &state) const
    {
        WinSetWindowText(WinWindowFromID(dialog_, kIdProgressBar),
                         ProgressBarText(state.bytesDone, state.bytesTotal).c_str());
        WinSetWindowText(WinWindowFromID(dialog_, kIdProgressSector),
                         SectorReachedText(state.sectorReached, state.sectorCount).c_str());
        WinSetWindowText(WinWindowFromID(dialog_, kIdProgressSpeed), SpeedText(state.bytesPerSecond).c_str());
        const uint64_t left = state.bytesTotal - std::min(state.bytesDone, state.bytesTotal);
        WinSetWindowText(WinWindowFromID(dialog_, kIdProgressTimeLeft),
                         TimeLeftText(left, state.bytesPerSecond).c_str());
    }

    const char *title_;
    std::mutex mutex_;
    ProgressState latest_;
    bool posted_ = false;
    std::atomic<bool> cancel_{false};
    ProgressWork work_;
    HWND dialog_ = NULLHANDLE;
    std::thread worker_;
};

// The runs whose windows are open, the innermost last.
std::vector<ProgressRun *> openRuns;

ProgressRun *RunOf(HWND dialog)
{
    for (ProgressRun *run : openRuns)
        if (run->Dialog() == dialog)
            return run;
    return nullptr;
}

MRESULT ProgressDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        static_cast<ProgressRun *>(PVOIDFROMMP(mp2))->Start(dialog);
        return 0;
    case kMsgProgress:
        if (ProgressRun *run = RunOf(dialog))
            run->ShowLatest();
        return 0;
    case kMsgWorkEnded:
        WinDismissDlg(dialog, 1);
        return 0;
    case WM_COMMAND:
        // The button, Escape and the title bar's close all ask the work to stop; the
        // window goes when the work says it has.
        if (const ULONG id = SHORT1FROMMP(mp1); id == kIdProgressCancel || id == DID_CANCEL)
            if (ProgressRun *run = RunOf(dialog))
                run->Cancel();
        return 0;
    default:
        return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

}  // namespace

void RunWithProgress(const char *title, const ProgressState &initial, const ProgressWork &work)
{
    ProgressRun run(title, initial, work);
    openRuns.push_back(&run);
    WinDlgBox(HWND_DESKTOP, hwndFrame, ProgressDlgProc, NULLHANDLE, kDlgProgress, &run);
    run.Finish();
    openRuns.pop_back();
}
