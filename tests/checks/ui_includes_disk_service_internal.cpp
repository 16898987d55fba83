// SPDX-License-Identifier: Apache-2.0
// Built by ctest with the include paths of tarvinui, and must fail to compile: the
// disk services' own state is theirs alone, the program reaches the machine through
// machine.h.
#include "machine_state.h"
