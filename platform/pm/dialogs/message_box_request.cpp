// SPDX-License-Identifier: Apache-2.0
#include "message_box_request.h"

#include <QVariant>

namespace pmwin {
namespace {

// Stored as dynamic properties on the box widget, prefixed with "pmwin." to keep apart from other
// properties.
const char *const kOwnerProperty = "pmwin.boxOwner";
const char *const kStyleProperty = "pmwin.boxStyle";
const char *const kTitleGivenProperty = "pmwin.boxTitleGiven";

}  // namespace

void RecordRequest(QWidget &box, const MessageBoxRequest &request)
{
    box.setProperty(kOwnerProperty, QVariant::fromValue(request.owner));
    box.setProperty(kStyleProperty, QVariant::fromValue(request.style));
    box.setProperty(kTitleGivenProperty, request.titleGiven);
}

bool RequestOf(const QWidget &box, MessageBoxRequest &request)
{
    const QVariant style = box.property(kStyleProperty);
    // The style property marks a WinMessageBox box; without it the request is left as it was.
    if (!style.isValid())
        return false;
    // Owner and title flag are read without checking; a missing one gives its type's default.
    request = MessageBoxRequest{box.property(kOwnerProperty).value<HWND>(), style.value<ULONG>(),
                                box.property(kTitleGivenProperty).toBool()};
    return true;
}

}  // namespace pmwin
