#ifndef KVN_DIM_STYLE_NAME_DIALOGS_H
#define KVN_DIM_STYLE_NAME_DIALOGS_H

// The two name dialogs of the style manager: "New..." asks the name of the
// new style and the style it copies, "Rename..." the new name of a style (or
// of the style made from the overrides). They only collect the answer; the
// manager does the work after they close. A name the style table would
// refuse is refused in the dialog, with a short message at Apply.
#include "ConfigurablePropSimpleDialog.h"
#include "kvnNameTables.h"

#include <QString>

#include <memory>

class QWidget;

namespace kvn {
namespace drafttools {
namespace dimensions {

// What is wrong with a style name for a table holding names (compared
// without regard to case, as the table does); empty when it can be used.
QString styleNameProblem(const OdString& name, const OdArray<OdString>& names);
// The problem shown in a message box of the parent; true when there is none.
bool acceptStyleName(const QString& problem, QWidget* parent);

struct NewStyleResult
{
  OdString m_newName;
  unsigned m_copyFromIndex = 0;
};

class DimStyleNewDialog : public utils::db::ConfigurablePropSimpleDialog
{
public:
  DimStyleNewDialog(const OdArray<OdString>& names, const utils::db::NameToId& namesToIds,
                    const utils::db::IdToName& idsToNames, unsigned copyFromIndex,
                    std::shared_ptr<NewStyleResult> result);

  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action) override;
  bool getPropertyPossibleValues(const OdString& path, OdArray<OdString>& values,
                                 OdArray<OdString>& icons) const override;

  // "Style_" and the first number that gives a name not listed (without regard to case).
  OdString defaultNewStyleName() const;
  QString nameProblem() const { return styleNameProblem(m_result->m_newName, m_styleNames); }

  const OdArray<OdString>& m_styleNames;
  const utils::db::NameToId& m_styleIds;
  const utils::db::IdToName& m_styleIdNames;
  unsigned m_copyFromIndex;
  std::shared_ptr<NewStyleResult> m_result;
};

class DimStyleRenameDialog : public utils::db::ConfigurablePropSimpleDialog
{
public:
  explicit DimStyleRenameDialog(const OdArray<OdString>& names) : m_styleNames(names) {}

  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action) override;

  // The text when no listed name equals it without regard to case, else the
  // text with "_1", "_2", ... appended, the first that is not listed.
  OdString uniqueStyleName(const OdString& text) const;
  QString nameProblem() const { return styleNameProblem(m_newName, OdArray<OdString>()); }

  const OdArray<OdString>& m_styleNames;
  OdString m_newName;
};

} // namespace dimensions
} // namespace drafttools
} // namespace kvn

#endif
