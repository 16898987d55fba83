#include "program.h"

#include "main_window.h"
#include "resources.h"
#include "session.h"

HAB anchorBlock;
HMQ messageQueue;

void StartWindowSystem()
{
    anchorBlock = WinInitialize(0);
    messageQueue = WinCreateMsgQueue(anchorBlock, 0);
    PmSetProgramResources(&tarvinResources);
}

HWND CreateMainWindow()
{
    WinRegisterClass(anchorBlock, kClientClass, ClientWindowProc, CS_CLIPCHILDREN | CS_SIZEREDRAW, 0);
    ULONG flags = FCF_STANDARD;
    HWND client = NULLHANDLE;
    const HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kClientClass, "Tarvin", 0,
                                          NULLHANDLE, kMainResourceId, &client);
    hwndFrame = frame;
    hwndClient = client;
    WinSetWindowPos(hwndFrame, NULLHANDLE, 0, 0, 620, 400, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    return hwndFrame;
}

void RunMessageLoop()
{
    QMSG msg;
    while (WinGetMsg(anchorBlock, &msg, NULLHANDLE, 0, 0))
        WinDispatchMsg(anchorBlock, &msg);
}

void StopWindowSystem()
{
    WinDestroyMsgQueue(messageQueue);
    WinTerminate(anchorBlock);
}
