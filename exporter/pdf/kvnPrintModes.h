#ifndef KVN_PRINT_MODES_H
#define KVN_PRINT_MODES_H

// Print modes: the drawing's images, hatches, texts and dimensions made grey
// or black in place before a PDF export, over the blocks the active layout
// shows (its block, model space through its viewports, and every block
// reached through block references, each once). The caller undoes them.
#include "OdDbDatabase.h"

#include <QString>

namespace kvn {
namespace utilities {

// Each value is the index of its item in the settings dialog's list; any
// other value walks the drawing and changes nothing.
enum class ImagePrintMode : int { Color = 0, Grayscale = 1 };
enum class HatchPrintMode : int { Color = 0, Grayscale = 1, Mono = 2 };
enum class TextPrintMode : int { Color = 0, Grayscale = 1, Mono = 2 };
enum class DimensionPrintMode : int { Color = 0, Grayscale = 1, Mono = 2 };

// 418 for a null database whatever the mode; eOk otherwise. Grey copies of
// image files go into imageFolder, each under a free name.
OdResult applyImagePrintMode(ImagePrintMode mode, OdDbDatabase* pDb, const QString& imageFolder);
OdResult applyHatchPrintMode(HatchPrintMode mode, OdDbDatabase* pDb);
OdResult applyTextPrintMode(TextPrintMode mode, OdDbDatabase* pDb);
OdResult applyDimensionPrintMode(DimensionPrintMode mode, OdDbDatabase* pDb);

// The grey level of red, green and blue: 0.3 r + 0.59 g + 0.11 b, truncated.
OdUInt8 greyLevel(OdUInt8 red, OdUInt8 green, OdUInt8 blue);
// The block of the active layout: model space on the model tab.
OdDbObjectId activeLayoutBlockId(OdDbDatabase* pDb);

} // namespace utilities
} // namespace kvn

#endif
