// SPDX-License-Identifier: Apache-2.0
// NBD URIs as DISK arguments: nbd://, nbds://, nbd+unix:// and nbds+unix://. Only such a
// name ever reaches libnbd; every other is a path.
#ifndef TARVIN_NBD_URI_H
#define TARVIN_NBD_URI_H

#include <string>

namespace dos {

bool IsNbdUri(const std::string &name);

// The URI without what could be a secret: no user part, and of the query only the
// socket a Unix-domain URI names. Safe to keep in the journal and to show.
std::string UriWithoutSecrets(const std::string &uri);

}  // namespace dos

#endif
