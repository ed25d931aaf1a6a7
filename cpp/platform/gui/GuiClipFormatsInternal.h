// The clipboard's conversions between the program's formats and the window
// system's. Only the layer's sources include this header.
#pragma once

#include <QMimeData>

#include "platform/gui/GuiClipFormats.h"

namespace platform::gui::detail {

// The MIME type that marks data the program put on the system clipboard.
inline constexpr char kClipMarker[] = "application/x-kalvantor-clipboard";

// Formats whose data is a handle rather than a global block.
bool ClipHandleFormat(UINT format);
// Whether the clipboard can take the data of the format.
bool ClipDataValid(UINT format, HANDLE h);
// Frees data the clipboard owns.
void ClipFree(UINT format, HANDLE h);
// Adds the system's forms of the data to md.
void ClipExport(UINT format, HANDLE h, QMimeData* md);
// The data of a format made from the system's forms; null when there are
// none.
HANDLE ClipImport(UINT format, const QMimeData* md);
bool ClipAvailable(UINT format, const QMimeData* md);

}  // namespace platform::gui::detail
