#ifndef KVN_DIMENSION_STYLE_EDITOR_H
#define KVN_DIMENSION_STYLE_EDITOR_H

// The style manager's page: the style list with its filters and action
// buttons, the preview group, the tab control and the Save/Cancel box, all
// written again from the members at every rebuild, and the choices of its
// combos. The style manager fills the members and handles the edits.
#include "ConfigurablePropSimpleDialog.h"
#include "kvnDimOptionTables.h"
#include "kvnNameTables.h"

#include "OdDbDatabase.h"
#include "OdDbDimStyleTable.h"

#include <map>
#include <unordered_set>

class QBoxLayout;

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

class DimensionStyleEditor : public utils::db::ConfigurablePropSimpleDialog
{
public:
  DimensionStyleEditor();
  ~DimensionStyleEditor() override;

  bool getPropertyValues(OdPropContext& root) const override;
  bool getPropertyPossibleValues(const OdString& path, OdArray<OdString>& values,
                                 OdArray<OdString>& icons) const override;

  // What the buttons' rules read.
  bool canSetCurrent() const;
  bool canModify() const;
  bool canOverride() const;
  bool canRename() const;
  bool canDelete() const;

  OdDbDatabasePtr m_database;
  OdSmartPtr<OdDbDimStyleTableRecord> m_workingStyle;
  OdSmartPtr<OdDbDimStyleTableRecord> m_selectedStyle;
  OdArray<OdString> m_styleNames;
  utils::db::NameToId m_styleIds;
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
  QBoxLayout* m_previewLayout = nullptr;

  // Written by the page.
  mutable int m_overridesRow = -1;
  mutable bool m_hasOverridesRow = false;
  mutable OdDbObjectId m_overriddenStyleId;

private:
  OdDbObjectId selectedId() const;
  OdDbObjectId currentId() const;
  void writeStyleRows(OdPropContext& grid) const;

  std::unique_ptr<utils::dim::ArrowheadTable> m_arrowTable;
  std::unique_ptr<utils::dim::TextList> m_arrowTexts;
};

} // namespace dimensions
} // namespace drafttools
} // namespace kvn

#endif
