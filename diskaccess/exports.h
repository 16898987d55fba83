// SPDX-License-Identifier: Apache-2.0
// Included instead of kelmor.h by the files that define the exports: the library is
// built with hidden visibility, and only the declarations of kelmor.h are public.
#ifndef KELMOR_EXPORTS_H
#define KELMOR_EXPORTS_H

#pragma GCC visibility push(default)
#include "kelmor.h"
#pragma GCC visibility pop

#endif
