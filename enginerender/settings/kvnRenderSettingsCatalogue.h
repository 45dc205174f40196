#ifndef KVN_RENDER_SETTINGS_CATALOGUE_H
#define KVN_RENDER_SETTINGS_CATALOGUE_H

// The render settings of a scene as one table: every row of the settings
// page in page order (categories, settings, labels and buttons), with the
// stored key, its default, the row's type, limits and attributes, when it is
// shown and enabled, the enumeration texts of its combo, and how an edited
// text is stored. The page writer, the combo lists and the edits all read it.
#include "OdPropContext.h"
#include "OdPropSource.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class IkvnEngineRender;

namespace kvnRenderSettings {

// How much of the page is shown: 0 "Simple", 1 "Advanced", 2 "Expert".
enum UiMode
{
  kSimple = 0,
  kAdvanced = 1,
  kExpert = 2
};

// How a stored value is read.
enum class Read
{
  None,
  Int,
  Double,
  Bool,
  IntFlag,  // an integer, shown as a boolean: not 0
  Text,
  DateTime
};

// What the row's value text is.
enum class Value
{
  Setting,     // the stored setting, by its Read
  Empty,       // an empty text
  Fixed,       // the row's fixed text
  OwnLabel,    // the row's translated label
  UiMode,      // the text of the clamped UI mode
  FrameSize,   // the preset of the stored image size
  Year,        // a part of the sun date and time
  Month,
  Day,
  Hour,
  Minute,
  Colour       // the stored double as a whole number
};

// When the row is written and its "Hidden" attribute.
enum class Shown
{
  NoAttribute,
  Always,            // "Hidden" "false"
  Advanced,          // shown in modes 1 and 2
  Expert,            // shown in mode 2
  Never,             // "Hidden" "true"
  AdvancedCategory,  // written only in modes 1 and 2, "Hidden" "false"
  Local,             // written only outside remote mode
  NotWritten         // an edit without a row
};

// When the row is enabled ("Enabled" written only for these).
enum class Enable
{
  None,
  CustomSize,
  PathTracingProduction,
  DepthOfField,
  MotionBlur,
  Bloom
};

// How an edited text is stored.
enum class Edit
{
  None,
  Double,
  Int,
  IntFromDouble,
  Bool,
  BoolAsInt,
  Combo,
  UiMode,
  FrameSize,
  RtQuality,
  DateTime,
  DatePart,
  Weather,
  ConsoleCommand,
  ExportImage
};

// Layout attribute bits.
enum Layout
{
  kNotExpandable = 1,
  kHorizontal = 2,
  kAlignFill = 4,
  kAlignLeft = 8,
  kAlignRight = 16,
  kSpacer = 32,
  kNotifyMode0 = 64
};

struct Row
{
  const char* parent = "";      // the category row above, "" at the root
  const char* name = "";
  const char* label = nullptr;  // null: no "VisibleName"
  const char* type = "";
  const char* key = nullptr;    // the stored setting
  Read read = Read::None;
  Value value = Value::Setting;
  const char* fixed = "";       // the text of Value::Fixed
  double def = 0;               // the panel's default: def + perQuality * q
  double perQuality = 0;
  const char* defaultKey = nullptr;  // a boolean default: this integer key greater than 0
  bool hasViewerDefault = false;     // the viewer's default where it differs
  double viewerDefault = 0;
  bool hasLimits = false;
  double min = 0, max = 0;
  double step = 0;  // 0: none
  int decimals = -1;
  int minWidth = -1, maxWidth = -1;
  int layout = 0;
  Shown shown = Shown::NoAttribute;
  Enable enable = Enable::None;
  Edit edit = Edit::None;
  bool apply = true, save = true;
  bool rebuild = false;     // the edit asks for the page to be rebuilt
  bool bareSuffix = false;  // the edit's suffix is the name without "/"
  bool bareListing = false; // the combo's listing suffix is the name without "/"
  QStringList texts;        // the enumeration (untranslated)
  QStringList codes;        // stored codes in place of indexes (text settings)
  int otherText = -1;       // the text shown for a value out of range, -1 empty
  int otherValue = 0;       // the value stored for a text out of the enumeration
  bool firstInExpertOnly = false;  // the first entry is listed in mode 2 only

  // The end of an edited row's path that this row handles.
  QString suffix() const;
  QString listingSuffix() const;
  bool isCategory() const;
};

// Every row of the page in page order, the edits without a row among them.
const std::vector<Row>& rows();
// The row of a name, or null.
const Row* row(const char* name);
// The row that stores a key (the first), or null.
const Row* rowOfKey(const QString& key);
// The panel's and the viewer's default of a key (0 when the key is not in the table); the ray
// tracing counts follow the quality preset.
QVariant panelDefault(const QString& key, int quality = 1);
QVariant viewerDefault(const QString& key, int quality = 1);

// The texts of the UI modes and of a row's enumeration, translated.
QStringList uiModeTexts();
QStringList enumerationTexts(const Row& row);
// The nine frame size presets, translated, "Custom Size" last.
const QStringList& frameSizePresets();
// The first preset whose text up to its first blank is "<w>x<h>", else the last.
int frameSizeIndex(int width, int height);
// The size of a preset; false, outputs untouched, for the last one (or an index out of the list).
bool frameSizeFromIndex(int index, int& width, int& height);

// A stored UI mode clamped to 0..2.
int clampUiMode(int mode);
// A setting through the engine service (the default without one).
QVariant sceneSetting(IkvnEngineRender* service, const QString& key, const QVariant& fallback);
// The UI mode of the current scene.
int currentUiMode(IkvnEngineRender* service);

// The values callback: the whole page into the root context; true.
bool writeRenderSettingsProperties(IkvnEngineRender* service, OdPropContext& root);
// The possible-values callback: the entries of the combo row of the path; true.
bool listRenderSettingsValues(IkvnEngineRender* service, const OdString& path, OdStringArray& values);

// The set-value callback: the edit of the row at path stored, sent or run;
// edits is incremented once for every edit that stores settings. True.
bool applyRenderSettingsValue(IkvnEngineRender* service, const OdString& path, const OdString& value,
                              OdPropSource::Action_t& action, int& edits);
// The "Export Image" button: the file asked, the picture produced and converted.
void exportRenderImage(IkvnEngineRender* service);
// How long the conversion of an exported picture waits (ms).
int& conversionDelay();

} // namespace kvnRenderSettings

#endif
