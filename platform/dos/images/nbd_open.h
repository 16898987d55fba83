// SPDX-License-Identifier: Apache-2.0
// Opening the media that are served over NBD: an export an NBD URI names, and a
// virtual-machine image, served by a qemu-nbd child of Tarvin's own.
#ifndef TARVIN_NBD_OPEN_H
#define TARVIN_NBD_OPEN_H

#include <memory>
#include <string>

#include "image_format.h"
#include "medium_open.h"

namespace dos {

// `uri` is one IsNbdUri accepts.
Status OpenNbdUri(const std::string &uri, const MediumRequest &request, std::shared_ptr<Medium> *medium);

// `fd` is the image opened at `path` (closed here once examined), `readOnly` how it was
// opened.
Status OpenImageThroughQemu(const std::string &path, UniqueFd fd, const ImageFormat &format, bool readOnly,
                            const MediumRequest &request, std::shared_ptr<Medium> *medium);

}  // namespace dos

#endif
