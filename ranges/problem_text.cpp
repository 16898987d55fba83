// SPDX-License-Identifier: Apache-2.0
#include "range_run.h"

#include <cstring>

namespace sectorrange {

namespace {

// Appends the machine's number, so code 15 gives " (error 15)".
std::string Code(std::uint32_t code) { return " (error " + std::to_string(code) + ")"; }

}  // namespace

// The text is chosen by outcome.problem alone. The end matters only for None, where Cancelled
// gives "cancelled" and any other end gives "done".
std::string ProblemText(const RangeOutcome &outcome, const std::string &device, const std::string &file)
{
    switch (outcome.problem) {
    case RangeProblem::None: return outcome.end == RangeEnd::Cancelled ? "cancelled" : "done";
    case RangeProblem::NoSuchDevice: return "the disks given make no drive or disk " + device + " (see tarvin --list)";
    case RangeProblem::DeviceUnusable: return device + " cannot be read" + Code(outcome.code);
    case RangeProblem::PastEnd: return "the range runs past the end of " + device;
    case RangeProblem::OtherTooShort: return file + " holds fewer sectors than the range";
    // Here the code is taken as an errno and turned into the C library's message for it.
    case RangeProblem::FileUnusable: return file + ": " + std::strerror(int(outcome.code));
    case RangeProblem::FileNotWholeSectors: return file + " is not whole 512-byte sectors";
    case RangeProblem::FileEmpty: return file + " is empty";
    case RangeProblem::FileTooLarge: return file + " is larger than " + device + " from the first sector on";
    case RangeProblem::ReadFailed: return "reading " + device + " failed" + Code(outcome.code);
    case RangeProblem::WriteRefused: return "writing " + device + " was refused or failed" + Code(outcome.code);
    }
    // Reached only for a value outside the listed enumerators.
    return "failed";
}

}  // namespace sectorrange
