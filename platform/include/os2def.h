// SPDX-License-Identifier: Apache-2.0
/* Basic types shared by the disk services and the windowing services. */
#ifndef TARVIN_OS2DEF_H
#define TARVIN_OS2DEF_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t ULONG;
typedef int32_t LONG;
typedef uint16_t USHORT;
typedef int16_t SHORT;
typedef uint8_t UCHAR;
typedef char CHAR;
// BOOL is a 32-bit integer, not C++ bool, so it has the same width as ULONG results.
typedef uint32_t BOOL;
typedef uint32_t APIRET;
typedef void *PVOID;
typedef ULONG *PULONG;
typedef LONG *PLONG;
typedef USHORT *PUSHORT;
typedef UCHAR *PUCHAR;
typedef CHAR *PCH;
typedef CHAR *PSZ;
typedef const CHAR *PCSZ;

// Handles are plain 32-bit numbers, so the 0 of NULLHANDLE can stand for no handle of any kind.
typedef ULONG HFILE;
typedef HFILE *PHFILE;
typedef ULONG HMODULE;

#ifndef TRUE
// Defined only where no earlier header has done so, so the two definitions never clash.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define NULLHANDLE 0

#ifdef __cplusplus
}
#endif

#endif
