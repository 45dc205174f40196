#ifndef KVN_DIMENSION_APPLY_PANEL_H
#define KVN_DIMENSION_APPLY_PANEL_H
// "dimension_apply"'s dialog: a grid of the dimension classes of model space
// with their counts, the classes the apply step may change, and the style
// and layer the selected dimensions of those classes take. The chosen
// style, layer and "Associative" are remembered for the module's life and
// in the settings, shared with the angular and radial dimension commands.
//
//   RememberedDimOptions& state = rememberedDimOptions();
//   dimension_apply::MagicPanel panel(pDb, io, state, saveDimOptionSettings);
//   panel.exec(title, buttons, handler);
#include "ConfigurablePropSimpleDialog.h"
#include "kvnDimOptionProperties.h"
#include "kvnNameTables.h"
#include "kvnSelectionAlgos.h"

#include "OdPropServices.h"

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class OdDbDatabase;
class OdDbDimension;
class OdDbUserIO;
class OdRxClass;
class QSettings;

namespace kvn {
namespace drafttools {
namespace dimensions {

// The choices the dimension commands share while the module is loaded.
struct RememberedDimOptions
{
  unsigned styleIdx = 0;
  OdString styleName;
  unsigned layerIdx = 0;
  OdString layerName;
  bool doAssociative = false;
  // The kind of dimension of the angular and the radial command ("g_option").
  int dimType = 0;
  // The radial command's insert mode ("g_doMultiInsert").
  bool doMultiInsert = true;
  OdStringArray styleNames;
  utils::dim::NameIds styleIds;
  OdStringArray layerNames;
  utils::dim::NameIds layerIds;
  // The classes whose "Enable" box is ticked, kept across a chain of runs.
  std::unordered_set<OdRxClass*> enabledClasses;
  std::shared_ptr<utils::db::TextStyleNameTables> textStyles;
  std::shared_ptr<utils::dim::ArrowheadTable> arrows;
  std::shared_ptr<utils::dim::TextList> arrowList;
  bool settingsLoaded = false;

  // Rebuilds the text style tables of the drawing; builds the arrow tables once.
  void refreshTables(OdDbDatabase* pDb);
  // Empties the shared lists before an options component fills them again.
  void clearLists();
};
RememberedDimOptions& rememberedDimOptions();

// The five top-level keys "g_dimStyleIdx", "g_dimStyleName", "g_layerIdx",
// "g_layerName" and "g_doAssociative"; absent keys keep the current values.
void loadDimOptionSettings(QSettings& settings);
// Also stores the names at the indexes, where they are within the lists.
void saveDimOptionSettings(QSettings& settings);
// Through the application's settings; nothing without an application.
void loadDimOptionSettings();
void saveDimOptionSettings();
// Loads once per module life.
void ensureDimOptionSettingsLoaded();
// "g_option", written by the angular and the radial command.
void saveDimTypeSetting();
// "g_doMultiInsert", the radial command's.
void saveInsertModeSetting();

// The start every dimension command with these options makes: the settings
// once, the answer "noreset" when the command's own line gives one (which
// keeps the tables of the previous run), the tables, and empty lists for the
// options component to fill. True when the run keeps the previous state.
bool beginDimOptionsRun(OdDbDatabase* pDb, OdDbUserIO* io);
// After the options component filled the lists: an empty remembered name
// takes the entry at its index, then each choice is reconciled.
void reconcileRememberedChoices(RememberedDimOptions& state);

// The remembered choice made to name an entry of the list: an index within
// the list whose entry equals the name (without case) stays; otherwise the
// name is looked for (exactly), and where it is not found index 0 wins.
void reconcileChoice(unsigned& index, OdString& name, const OdStringArray& list);

// The label of the overrides entry as the commands pass it to the options
// component, which shows it with four more blanks in front.
OdString overridesLabel();
// The style, layer and associative options of the dimension commands over
// the shared choices (firstLayerEntry: an entry before the drawing's layers).
utils::dim::DimOptionsProperties dimOptionsProperties(OdDbDatabase* pDb, RememberedDimOptions& state,
                                                      const OdString& firstLayerEntry = OdString());

// The style a new or restyled dimension takes from a style list entry: its
// id from the table; for the overrides entry the drawing's current style
// (with overridden true: the caller applies the drawing's variables); none
// for any other entry without an id.
struct ChosenStyle
{
  OdDbObjectId id;
  bool overridden = false;
};
ChosenStyle chosenDimStyle(OdDbDatabase* pDb, const OdStringArray& names, const utils::dim::NameIds& ids,
                           unsigned index, const OdString& overridesEntry);
// A new dimension takes the remembered style (the overrides entry: the
// current style with the drawing's variables as overrides) and layer; an
// index outside its list raises the invalid-index error.
void applyRememberedChoices(OdDbDatabase* pDb, OdDbDimension* pDim, const RememberedDimOptions& state,
                            const OdString& overridesEntry);

// The apply step over a set: every dimension of one of the kinds (exact
// class) loses its overrides, takes the style (with the drawing's variables
// for the overrides entry; none: the style stays) and the layer (empty: the
// layer stays); other objects are passed over. One transaction.
void applyStyleToDimensions(OdDbDatabase* pDb, const OdDbSelectionSet* set,
                            const std::unordered_set<OdRxClass*>& kinds, const ChosenStyle& style,
                            const OdString& layer);

namespace dimension_apply {

class MagicPanel : public utils::db::ConfigurablePropSimpleDialog
{
public:
  enum Mode
  {
    kApply = 0,
    kAdd = 1,
    kRemove = 2
  };

  MagicPanel(OdDbDatabase* pDb, OdDbUserIO* io, RememberedDimOptions& state, std::function<void()> onChanged);
  ~MagicPanel() override;

  bool exec(const OdString& title, int buttons,
            std::weak_ptr<OdPropDialogButtonHandler> handler = std::weak_ptr<OdPropDialogButtonHandler>(),
            QWidget* parent = nullptr) override;
  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdArray<OdString>& values,
                                 OdArray<OdString>& icons) const override;

  // Rebuilds the style list, the class counts and the row classes.
  void recount();
  // Gives every selected dimension of an enabled class the chosen style and
  // layer, without overrides; other objects of the selection are passed over.
  void applySelectedDimensionStyle();
  // The prompts of the two action buttons.
  void addDimensionsToSelection();
  void removeDimensionsFromSelection();
  // The dimensions picked at the prompt; null when none was.
  OdDbSelectionSetPtr pickDimensions(const OdString& prompt) const;

  int mode() const { return m_mode; }
  const OdStringArray& styleNames() const { return m_styleNames; }
  const OdStringArray& layerNames() const { return m_layerNames; }
  const utils::db::DimensionClassCounts& classCounts() const { return m_classCounts; }
  // The panel whose dialog is running, for scripted answers; null when none.
  static MagicPanel* running();
  static OdString propertyName(const char* key, int row = -1);

private:
  OdDbSelectionSetPtr workingSet() const;
  bool pressApply(int mode);

  int m_currentRow = 0;
  OdDbDatabase* m_database;
  OdDbUserIO* m_userIO;
  RememberedDimOptions& m_state;
  OdStringArray m_styleNames;
  utils::dim::NameIds m_styleIds;
  OdStringArray m_layerNames;
  utils::dim::NameIds m_layerIds;
  utils::db::DimensionClassCounts m_classCounts;
  std::vector<OdRxClass*> m_rowClasses;
  int m_mode = kApply;
  utils::dim::DimOptionsProperties m_options;
  std::function<void()> m_onChanged;
};

// Marks Apply and closes the dialog; Close is left to the dialog.
class OnClickAlgo : public OdPropDialogButtonHandler
{
public:
  explicit OnClickAlgo(MagicPanel* panel) : m_panel(panel) {}
  void onButtonClicked(QDialogButtonBox::ButtonRole role) override;
  bool m_applied = false;

private:
  MagicPanel* m_panel;
};

} // namespace dimension_apply

} // namespace dimensions
} // namespace drafttools
} // namespace kvn

#endif
