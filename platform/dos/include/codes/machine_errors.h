// SPDX-License-Identifier: Apache-2.0
/* The machine's own error codes, apart from its calls, so that the parts of the disk
 * services that run into them need not see the calls. */
#ifndef TARVIN_MACHINE_ERRORS_H
#define TARVIN_MACHINE_ERRORS_H

/* The machine's own codes, for what only attaching can run into; they lie above every
 * code of the disk services. */
#define MACHINE_ERROR_TOO_MANY_DISKS  1001u /* MACHINE_MAX_DISKS are attached already */
#define MACHINE_ERROR_NO_DRIVE_LETTER 1002u /* the drives would need letters past Z: */
#define MACHINE_ERROR_NOT_A_MEDIUM    1003u /* neither a regular file nor a block device */
#define MACHINE_ERROR_IMAGE_IN_USE    1004u /* a virtual-machine image another program (a running VM) holds */
#define MACHINE_ERROR_NO_QEMU_NBD     1005u /* qemu-nbd or qemu-img, needed for a virtual-machine image, is missing */
#define MACHINE_ERROR_NBD_REFUSED     1006u /* the NBD server could not be reached or refused the export */
#define MACHINE_ERROR_UNSAFE_BACKING  1007u /* the image names a backing, data or extent file that is not a plain local file */
#define MACHINE_ERROR_NO_LIBNBD       1008u /* libnbd, needed for virtual-machine images and NBD URIs, is not installed */
#define MACHINE_ERROR_UNWRITABLE_PART 1009u /* a file the image writes through (VMDK extent, qcow2 data file) may not be written as the image: another owner's, or not writable */
#define MACHINE_ERROR_FORMAT_NOT_RAW  1010u /* a format other than raw was said for a block device or an NBD URI */
#define MACHINE_ERROR_EMPTY_MEDIUM    1011u /* not one whole 512-byte sector: an empty file or device, or one shorter than a sector */

/* The code of every journaled write, undo and reading of the journal while its folder (or
 * one the default folder's parents that Tarvin makes in $XDG_STATE_HOME) belongs to
 * another user, may be written by group or others, or holds a link or a file not made
 * here under the journal's names. Nothing is written then. */
#define MACHINE_JOURNAL_ERROR_UNSAFE_FOLDER 1101u

#endif
