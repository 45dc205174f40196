/*
 * Holds the row tables behind the option panels of the modify and group commands and hands out
 * their records by enum key. Each table is a root key with a list of key names and labels, and a
 * Key value is used directly as the index into its records. The order of a list and of its enum in
 * the header must therefore match row for row: a row added, removed or moved in one needs the same
 * change in the other. The tables are namespace-level objects, so code that runs in another file's
 * static initialisers must not count on them being built.
 */
#include "kvnModifyKeys.h"

#include "kvnDraftToolsTexts.h"

#include <QObject>

#include <vector>

namespace kvn {
namespace drafttools {

namespace {

using PanelTable = utils::prop::OptionKeyTable;

// Built when the module loads.
const PanelTable chamferTable(OD_T("_chamfer_func_20221221_0940"),
                              {{"MethodGroup", QT_TRANSLATE_NOOP("QObject", "Method")},
                               {"DoSelTwoLines", QT_TRANSLATE_NOOP("QObject", "Two lines")},
                               {"DoSelOnePol2dCorner", QT_TRANSLATE_NOOP("QObject", "One polyline 2d corner")},
                               {"DoAllPol2dCorner", QT_TRANSLATE_NOOP("QObject", "All polyline 2d corners")},
                               {"OptionsGroup", QT_TRANSLATE_NOOP("QObject", "Options")},
                               {"TwoPoints", QT_TRANSLATE_NOOP("QObject", "Two points")},
                               {"Length", QT_TRANSLATE_NOOP("QObject", "Length")},
                               {"TwoLength", QT_TRANSLATE_NOOP("QObject", "Two length")},
                               {"AngleAndLength", QT_TRANSLATE_NOOP("QObject", "Angle and length")},
                               {"InputLength", QT_TRANSLATE_NOOP("QObject", "Length")},
                               {"InputFirstLength", QT_TRANSLATE_NOOP("QObject", "First length")},
                               {"InputSecondLength", QT_TRANSLATE_NOOP("QObject", "Secondn length")},
                               {"InputAngle", QT_TRANSLATE_NOOP("QObject", "Angle")},
                               {"InputLengthForAngle", QT_TRANSLATE_NOOP("QObject", "Length")}});

// The numbering is separate for each panel: kDoSelTwoLines is row 3 here but row 1 in the chamfer
// table. The enums are distinct types, so the compiler rejects a key of one panel passed to
// another.
const PanelTable filletTable(OD_T("_fillet_func_20221221_0905"),
                             {{"Radius", QT_TRANSLATE_NOOP("QObject", "Radius")},
                              {"DoFlip", QT_TRANSLATE_NOOP("QObject", "Flip")},
                              {"MethodGroup", QT_TRANSLATE_NOOP("QObject", "Method")},
                              {"DoSelTwoLines", QT_TRANSLATE_NOOP("QObject", "Two lines")},
                              {"DoSelOnePol2dCorner", QT_TRANSLATE_NOOP("QObject", "One polyline 2d corner")},
                              {"DoAllPol2dCorner", QT_TRANSLATE_NOOP("QObject", "All polyline 2d corners")}});

// Row numbers are not the saved method or option numbers, since group headings and switches take
// rows too: "OnePoint" is row 6 here, while the trim options store that form as 0.
const PanelTable trimTable(OD_T("_trim_func_20230102_1605"),
                           {{"DoBreak", QT_TRANSLATE_NOOP("QObject", "Break")},
                            {"MethodGroup", QT_TRANSLATE_NOOP("QObject", "Method")},
                            {"DoPoint", QT_TRANSLATE_NOOP("QObject", "Point")},
                            {"DoOneLineOrArc", QT_TRANSLATE_NOOP("QObject", "One line or arc")},
                            {"DoTwoLinesOrArcs", QT_TRANSLATE_NOOP("QObject", "Two lines or arcs")},
                            {"OptionsGroup", QT_TRANSLATE_NOOP("QObject", "Options")},
                            {"OnePoint", QT_TRANSLATE_NOOP("QObject", "One point")},
                            {"TwoPoints", QT_TRANSLATE_NOOP("QObject", "Two points")},
                            {"FitLength", QT_TRANSLATE_NOOP("QObject", "Fit length")},
                            {"AddLength", QT_TRANSLATE_NOOP("QObject", "Add Length")},
                            {"DoInside", QT_TRANSLATE_NOOP("QObject", "Inside")}});

// QT_TRANSLATE_NOOP only marks a label for the translation tools and leaves the source text in the
// table; the marked context, "QObject", has to be used again when the label is translated.
const PanelTable createTable(OD_T("_group_create_func_20221215_1048"),
                             {{"MethodGroup", QT_TRANSLATE_NOOP("QObject", "Method")},
                              {"Unnamed", QT_TRANSLATE_NOOP("QObject", "Unnamed")},
                              {"Named", QT_TRANSLATE_NOOP("QObject", "Named")},
                              {"NameField", QT_TRANSLATE_NOOP("QObject", "Name")},
                              {"DescrField", QT_TRANSLATE_NOOP("QObject", "Description")}});

// An empty label: nothing to translate.
const PanelTable renameTable(OD_T("RenameDialog_20221215"), {{"kName", nullptr}});

} // namespace

namespace chamfer {
const OdString& rootKey() { return chamferTable.rootKey; }
const QString& settingsPrefix() { return chamferTable.prefix; }
// k must be a real row: kKeyCount is the number of rows, 14 here, and the last valid index is 13.
// The reference points into the table, so it holds for as long as the module is loaded.
const OptionKeyRecord& key(Key k) { return chamferTable.records[k]; }
} // namespace chamfer

namespace fillet {
const OdString& rootKey() { return filletTable.rootKey; }
const QString& settingsPrefix() { return filletTable.prefix; }
const OptionKeyRecord& key(Key k) { return filletTable.records[k]; }
} // namespace fillet

namespace trim {
const OdString& rootKey() { return trimTable.rootKey; }
const QString& settingsPrefix() { return trimTable.prefix; }
const OptionKeyRecord& key(Key k) { return trimTable.records[k]; }
} // namespace trim

namespace create {
const OdString& rootKey() { return createTable.rootKey; }
const QString& settingsPrefix() { return createTable.prefix; }
const OptionKeyRecord& key(Key k) { return createTable.records[k]; }
} // namespace create

namespace rename {
// No settingsPrefix goes with this pair, as nothing of the dialog is saved.
const OdString& rootKey() { return renameTable.rootKey; }
const OptionKeyRecord& key(Key k) { return renameTable.records[k]; }
} // namespace rename

// Built on the first call and not at load, so the two linetype names are asked for only when help
// lines are needed. Later calls return the same array.
const std::array<OdString, 2>& helpLineLinetypes()
{
  static const std::array<OdString, 2> names{linetypeContinuous(), linetypeDashed()};
  return names;
}

} // namespace drafttools
} // namespace kvn
