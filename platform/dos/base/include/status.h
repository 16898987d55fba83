// SPDX-License-Identifier: Apache-2.0
// How every step inside the disk services reports how it went: success, or the code of
// the failure as the calls return it, with the errno behind it where a system call
// failed. Which code an errno makes depends on what was being done (EIO is a write fault
// only in a write), so the step that knows says so with `during`; only the exported
// calls hand the code out.
#ifndef TARVIN_STATUS_H
#define TARVIN_STATUS_H

#include <cerrno>

#include "error_codes.h"

namespace dos {

class [[nodiscard]] Status {
public:
    Status() = default;  // success

    static Status Ok() { return Status(); }
    // A code the calls return; NO_ERROR is success.
    static Status Code(APIRET code) { return Status(code, 0); }
    // A system call's errno, taken as failing `what` until a caller says otherwise; 0 is success.
    static Status Errno(int error, Transfer what = Transfer::Read) { return Status(ErrnoToCode(error, what), error); }
    static Status LastErrno(Transfer what = Transfer::Read) { return Errno(errno, what); }

    bool ok() const { return code_ == 0; }
    bool failed() const { return code_ != 0; }
    // Whether this is the system's `error`.
    bool isErrno(int error) const { return error_ == error && error_ != 0; }

    // An errno failure as one of `what`: EIO becomes a write fault only for a write.
    Status during(Transfer what) const { return error_ != 0 ? Errno(error_, what) : *this; }

    // For the exported calls: 0 or the code of the failure.
    APIRET code() const { return code_; }

private:
    Status(APIRET code, int error) : code_(code), error_(error) {}

    APIRET code_ = 0;
    int error_ = 0;  // the errno behind the code, 0 for a code of our own
};

}  // namespace dos

#endif
