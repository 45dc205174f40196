#ifndef KVN_DIM_STYLE_SYS_VARS_DIALOG_H
#define KVN_DIM_STYLE_SYS_VARS_DIALOG_H

// The comparison dialog of the style manager: the dimension variables of the
// drawing or of a style in a read-only grid, or, with "Compare", only those
// whose texts differ (without regard to case) from a second source; "Save as
// CSV..." writes what the grid shows. The drawing is only read.
#include "ConfigurablePropSimpleDialog.h"
#include "kvnDimVarTables.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace kvn {
namespace drafttools {
namespace dimensions {

class DimStyleSysVarsDialog : public utils::db::ConfigurablePropSimpleDialog
{
public:
  // The save dialog's answer: the file chosen, empty when cancelled.
  using FileChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& filter)>;
  // Null restores QFileDialog.
  static void setFileChooser(FileChooser chooser);

  DimStyleSysVarsDialog(const OdArray<OdString>& styleNames, OdDbDatabase* pDb,
                        const utils::dim::TextStyleNames& textStyleNames, const utils::dim::ArrowheadTable& arrowNames,
                        const utils::dim::TextList& arrowList, const utils::db::NameToId& styleIds, int styleIndex);
  ~DimStyleSysVarsDialog() override;

  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdArray<OdString>& values,
                                 OdArray<OdString>& icons) const override;

  std::unique_ptr<utils::dim::DimStyleVars> snapshotStyle(int index) const;
  // Writes the grid's lines; false when cancelled or the file does not open.
  bool saveAsCsv();
  // The grid's lines: key and value, or key and both values of the differences.
  std::vector<std::vector<OdString>> gridLines() const;

  bool m_isFirstColumnSystemVars = true;
  bool m_doCompare = false;
  bool m_isSecondColumnSystemVars = false;
  const OdArray<OdString>& m_styleNames;
  int m_firstColumnStyle;
  int m_secondColumnStyle;
  OdDbDatabasePtr m_database;
  const utils::dim::TextStyleNames& m_textStyleNames;
  const utils::dim::ArrowheadTable& m_arrowNames;
  const utils::dim::TextList& m_arrowList;
  const utils::db::NameToId& m_styleIds;
  std::unique_ptr<utils::dim::DimStyleVars> m_systemVars;
  std::unique_ptr<utils::dim::DimStyleVars> m_firstStyleVars;
  std::unique_ptr<utils::dim::DimStyleVars> m_secondStyleVars;

private:
  const utils::dim::DimStyleVars& firstSource() const;
  const utils::dim::DimStyleVars& secondSource() const;
};

} // namespace dimensions
} // namespace drafttools
} // namespace kvn

#endif
