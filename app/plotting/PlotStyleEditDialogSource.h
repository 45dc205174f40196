#ifndef PLOT_STYLE_EDIT_DIALOG_SOURCE_H
#define PLOT_STYLE_EDIT_DIALOG_SOURCE_H

// The property source of the plot style table editor: every style of a table
// as a row of the grid "StyleParamsGrid", a page of the table's general
// values and the style buttons. Edits go to an owned clone of the table; the
// caller copies it back and writes the file when the dialog is accepted.
#include "ConfigurablePropBase.h"
#include "OdPsPlotStyleTable.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class PlotStyleEditDialogSource : public ConfigurablePropBase
{
public:
  static OdSmartPtr<PlotStyleEditDialogSource> createObject();

  void setTablePath(const OdString& path);
  const QString& tablePath() const { return m_tablePath; }
  // Keeps the table (not owned) and makes the clone that edits go to; none clears both.
  void setTable(OdPsPlotStyleTable* pTable);
  OdPsPlotStyleTable* loadedTable() const { return m_loadedTable; }
  OdPsPlotStyleTable* editedTable() const { return m_editedTable.get(); }
  const OdString& currentStyleName() const { return m_currentStyleName; }
  // The record edits of rows that name no style go to.
  const OdPsPlotStyleData& spareStyleData() const { return m_spareStyleData; }

  // Every style of the table in row order with its row name and a copy of its record.
  typedef std::function<void(const OdString& rowName, const OdPsPlotStyle& style, OdPsPlotStyleData data)> StyleVisitor;
  static void forEachPlotStyle(const OdPsPlotStyleTable* pTable, const StyleVisitor& visit);

  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override;
  bool getPropertyValues(OdPropContext& root) const override;
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override;

  // Texts of values, both ways. Unknown linetype, fill, end and join texts
  // give 0, 64, 4 and 0; an unknown lineweight text -100.
  static QString linetypeText(int code);
  static int linetypeFromText(const QString& text);
  static QString fillStyleText(int code);
  static int fillStyleFromText(const QString& text);
  static QString endStyleText(int code);
  static int endStyleFromText(const QString& text);
  static QString joinStyleText(int code);
  static int joinStyleFromText(const QString& text);
  static QString lineweightText(double lineweight);
  static double lineweightFromText(const QString& text);
  // "Use Object Color" unless a true colour other than white.
  static QString colorText(const OdCmEntityColor& color);
  // The true colour a text shows as; white for a text the parser does not know.
  static OdCmEntityColor colorFromText(const QString& text);
  static bool boolFromText(const QString& text);
  // Bit 2 set for a colour other than white, cleared under greyscale.
  static void applyExplicitColorRule(OdPsPlotStyleData& data);

protected:
  PlotStyleEditDialogSource();

private:
  OdPsPlotStyle* styleOfRow(const OdString& rowName);
  void copyColumnToAll(int column, const OdPsPlotStyleData& source);
  // The setters of setPropertyValue by the cell's kind; false for a name
  // that is none of theirs.
  bool setNameField(const QString& name, const OdString& value, OdPsPlotStyle* pStyle, Action_t& action);
  bool setStyleDataField(const QString& name, const QString& text, OdPsPlotStyleData& data, Action_t& action,
                         bool& changed);
  bool pressButton(const QString& name, Action_t& action);
  void addStyle(Action_t& action);
  void deleteStyle(Action_t& action);
  void saveAs();
  QString swatchText(const OdCmEntityColor& color, QHash<QRgb, QString>& cache) const;

  QString m_tablePath;
  OdPsPlotStyleTable* m_loadedTable = nullptr;
  OdPsPlotStyleTablePtr m_editedTable;
  OdString m_currentStyleName;
  mutable OdPsPlotStyleData m_spareStyleData;
};
typedef OdSmartPtr<PlotStyleEditDialogSource> PlotStyleEditDialogSourcePtr;

#endif
