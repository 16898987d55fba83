// SPDX-License-Identifier: Apache-2.0
/* The sector journal's default size and the states of an entry's medium, apart from the
 * journal's calls, so that the journal itself need not see the calls. */
#ifndef TARVIN_MACHINE_JOURNAL_VALUES_H
#define TARVIN_MACHINE_JOURNAL_VALUES_H

#define MACHINE_JOURNAL_DEFAULT_LIMIT (256ull << 20) /* bytes */

/* What the medium of an entry holds now. */
#define MACHINE_JOURNAL_WRITTEN 0u /* what the write left */
#define MACHINE_JOURNAL_OLD     1u /* the old contents: the write never landed, or was undone */
#define MACHINE_JOURNAL_CHANGED 2u /* something else: changed since */
#define MACHINE_JOURNAL_MISSING 3u /* the path is missing, or is another medium now */

#endif
