#ifndef KVN_DIMENSION_STYLE_EDITOR_H
#define KVN_DIMENSION_STYLE_EDITOR_H

// The dimension style manager: its page (the style list with its filters and
// action buttons, the preview group, the tab control and the Save/Cancel box,
// all written again from the members at every rebuild, and the choices of its
// combos), the style lists, the preview drawing read from a template with its
// working copy, and the actions of the page. Every action is in the drawing
// when it completes; the dialog's own OK and Cancel only close it.
#include "ConfigurablePropSimpleDialog.h"
#include "kvnDimOptionTables.h"
#include "kvnNameTables.h"

#include "OdDbDatabase.h"
#include "OdDbDimStyleTable.h"

#include <QPointer>

#include <map>
#include <memory>
#include <unordered_set>

class IkvnView;
class QBoxLayout;
class QWidget;

namespace kvn {
namespace drafttools {
namespace dimensions {

// The dialog id's prefix of every element name.
const OdString& dimensionStyleEditorPrefix();
// prefix + key, lower case.
OdString dimensionStyleEditorName(const char* key);
OdString dimensionStyleEditorRowName(const char* key, int row);

// "   <Overrides>", translated.
OdString overridesRowText();
// The preview scales "0.000001" to "100.000000" and "Custom..." (translated, 0.01).
std::map<OdString, double> previewScaleTable();
OdString customPreviewScaleText();

// The built-in metre template's resource, the preview's fallback.
QString fallbackPreviewTemplate();

// Frames the model space of the view's drawing: centred, filling 0.8 of the view.
void zoomPreviewToExtents(IkvnView* view);

class DimStyleNewDialog;

class DimensionStyleEditor : public utils::db::ConfigurablePropSimpleDialog
{
public:
  // Notes whether the New dialog ended with Apply, which closes it when its
  // name is accepted (a refused name keeps it open); other buttons leave the
  // closing to the dialog.
  class OnClickAlgo : public OdPropDialogButtonHandler
  {
  public:
    explicit OnClickAlgo(DimStyleNewDialog* dialog) : m_dialog(dialog) {}
    void onButtonClicked(QDialogButtonBox::ButtonRole role) override;

    bool m_accepted = false;
    DimStyleNewDialog* m_dialog;
  };

  // The page alone, for its members to be filled by hand.
  DimensionStyleEditor();
  // The manager of a drawing: templates, scales, arrow images, lists, preview.
  explicit DimensionStyleEditor(OdDbDatabase* pDb);
  ~DimensionStyleEditor() override;

  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdArray<OdString>& values,
                                 OdArray<OdString>& icons) const override;

  // The tables and the list again, with the filters; the current style (else
  // the first listed) selected; the preview reloaded.
  void refreshStyleLists();
  // The preview drawing of m_templateName (read again only when its file
  // changes; the built-in metre template, else an empty drawing, when it
  // cannot be read) and the working records.
  void loadPreview();
  bool selectStyle(unsigned index, bool useDrawingVars);
  bool saveStyleEdits();
  bool saveOverrideEdits();
  void enableButtonBoxes();
  bool removePreviewView();
  // The list entry a row stands for (the overrides row: the current style's).
  unsigned entryOfRow(int row) const;
  bool isOverridesRowSelected() const { return m_hasOverridesRow && m_overridesRow == m_selectedRow; }
  // The window the manager's dialogs and questions belong to.
  QWidget* window() const;

  // What the buttons' rules read.
  bool canSetCurrent() const;
  bool canModify() const;
  bool canOverride() const;
  bool canRename() const;
  bool canDelete() const;

  OdDbDatabasePtr m_database;
  OdDbDatabasePtr m_previewDatabase;
  OdString m_previewFile;
  OdSmartPtr<OdDbDimStyleTableRecord> m_workingStyle;
  OdSmartPtr<OdDbDimStyleTableRecord> m_dbVarsCopy;
  OdSmartPtr<OdDbDimStyleTableRecord> m_selectedStyle;
  OdArray<OdString> m_styleNames;
  utils::db::NameToId m_styleIds;
  utils::db::IdToName m_styleIdNames;
  utils::db::IdToName m_textStyleNames;
  bool m_overrideMode = false;
  double m_centerMarkSize = 0.0;
  double m_overallScale = 0.0;
  std::unordered_set<OdDbObjectId> m_stylesInUse;
  std::unordered_set<OdDbObjectId> m_stylesInXRefs;
  bool m_editing = false;
  bool m_listOnlyStylesInUse = false;
  bool m_dontListStylesInXRefs = false;
  int m_selectedRow = 0;
  bool m_hasOverrides = false;
  std::map<OdString, OdString> m_templatePaths;
  OdArray<OdString> m_templateNames;
  OdString m_templateName = OD_T("Default");
  std::map<OdString, double> m_previewScales;
  OdArray<OdString> m_previewScaleTexts;
  OdString m_previewScale = OD_T("0.010000");
  double m_customPreviewScale = 1.0;
  OdArray<OdString> m_arrowImages;
  utils::db::IdToName m_previewTextStyles;
  utils::db::NameToId m_previewTextStyleIds;
  QPointer<QBoxLayout> m_previewLayout;
  IkvnView* m_previewView = nullptr;
  QPointer<QWidget> m_previewWidget;

  // Written by the page.
  mutable int m_overridesRow = -1;
  mutable bool m_hasOverridesRow = false;
  mutable OdDbObjectId m_overriddenStyleId;

  const utils::dim::ArrowheadTable& arrowTable() const { return *m_arrowTable; }
  const utils::dim::TextList& arrowTexts() const { return *m_arrowTexts; }

private:
  OdDbObjectId selectedId() const;
  OdDbObjectId currentId() const;
  void writeStyleRows(OdPropContext& grid) const;
  bool hasOverridesNow() const;
  void showPreviewView();
  bool onSetCurrent();
  bool onSave();
  bool onNew();
  bool onRename();
  bool onCompare();
  bool onDelete();
  bool onPreviewScale(const OdString& value);

  std::unique_ptr<utils::dim::ArrowheadTable> m_arrowTable;
  std::unique_ptr<utils::dim::TextList> m_arrowTexts;
};


} // namespace dimensions
} // namespace drafttools
} // namespace kvn

#endif
