// SPDX-License-Identifier: Apache-2.0
/* The image formats a user may say when attaching (flags of MachineAttachDisk), apart from
 * the calls so that the table of their names need not see the calls. */
#ifndef TARVIN_MACHINE_FORMATS_H
#define TARVIN_MACHINE_FORMATS_H

/* The format of an image file, said instead of found (one value in bits 8 to 11): a raw
 * disk whose first sector happens to hold a VMDK descriptor's text, or whose last starts
 * with a VHD footer's "conectix", is opened raw with MACHINE_FORMAT_RAW. Without one the
 * content tells, and a VMDK descriptor counts only in a file whose name ends in ".vmdk".
 * Block devices and NBD URIs take MACHINE_FORMAT_RAW only. */
#define MACHINE_FORMAT_MASK  0xF00u
#define MACHINE_FORMAT_RAW   0x100u
#define MACHINE_FORMAT_QCOW2 0x200u
#define MACHINE_FORMAT_VMDK  0x300u
#define MACHINE_FORMAT_VDI   0x400u
#define MACHINE_FORMAT_VPC   0x500u /* VHD */
#define MACHINE_FORMAT_VHDX  0x600u

#endif
