// SPDX-License-Identifier: Apache-2.0
// errno values as the error codes the program shows.
#ifndef TARVIN_ERROR_CODES_H
#define TARVIN_ERROR_CODES_H

#include "os2def.h"

namespace dos {

enum class Transfer { Open, Read, Write };

// `what` decides the code for EIO: a failed write is a write fault, anything else a read fault.
APIRET ErrnoToCode(int error, Transfer what);

}  // namespace dos

#endif
