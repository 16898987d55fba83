// SPDX-License-Identifier: Apache-2.0
#include "find_settings.h"

#include "cp437_text.h"

FindSettings findSettings;

disksearch::CompiledPattern CompileSettings(const FindSettings &settings)
{
    // The third argument is matchCase inverted, so an unticked box passes true.
    return disksearch::CompilePattern(Utf8FromCp437(settings.typed), settings.kind, !settings.matchCase);
}
