#ifndef KVN_DIM_STYLE_TEMPLATES_H
#define KVN_DIM_STYLE_TEMPLATES_H

// Dimension style templates: drawings the style manager previews a style on,
// kept per insertion-units code under the templates folder in
// "DimensionStyleTemplates/<code>/", with six built-in defaults ("Default.dwt"
// of millimetres, centimetres, metres, inches, feet and yards, read-only
// copies of the module's resources); the commands that save the current
// drawing as a template and restore the defaults.
#include "ConfigurablePropSimpleDialog.h"

#include "OdDbDatabase.h"
#include "OdPropServices.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class OdEdCommandContext;

namespace kvn {
namespace drafttools {
namespace dimensions {

class DimensionStyleEditor;

// The templates folder + "/DimensionStyleTemplates/"; empty without a templates folder.
QString dimStyleTemplatesRoot();
// The drawing's INSUNITS code, 6 without a drawing.
int templateUnitCode(OdDbDatabase* pDb);
// The built-in resource of a unit's default; empty for a unit without one.
QString builtInTemplate(int unitCode);
// The six unit codes with a default, in the order they are handled.
const std::vector<int>& defaultTemplateUnits();

// The root and the unit folders, each new one with its default. True also
// when the root cannot be made (nothing done then).
bool createTemplateFolders();
// Every default template there; existing ones are never overwritten.
bool ensureDefaultTemplates();
// Every default template replaced by its built-in file; other templates stay.
bool resetDefaultTemplates();
// The "*.dwt" files of the unit folder, in the folder listing's order.
QStringList templateFiles(const QString& unitFolder);
// The editor's template names and paths for its drawing's unit.
bool loadTemplateList(DimensionStyleEditor& editor);
// The editor's preview scale choices and their texts in map order.
void fillPreviewScales(DimensionStyleEditor& editor);

// A template name that stays a file name inside its unit folder: path
// separators, control characters and characters other systems refuse taken
// out, dots and blanks at the start and end dropped; empty when nothing is left.
QString cleanTemplateName(const QString& name);

// The name the template will get, unique among the unit's templates
// without regard to case.
class DimCreateTemplateDialog : public utils::db::ConfigurablePropSimpleDialog
{
public:
  DimCreateTemplateDialog(const OdString& name, std::shared_ptr<OdArray<OdString>> existingNames,
                          OdDbDatabase* pDb);
  ~DimCreateTemplateDialog() override;

  bool getPropertyValues(OdPropContext& root) const override;
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action) override;
  void makeTemplateNameUnique();

  OdString m_templateName;
  std::shared_ptr<OdArray<OdString>> m_existingNames;
  OdDbDatabasePtr m_database;
};

// Notes whether Apply was clicked; every button closes the dialog, except
// Apply while the check (when there is one) refuses the dialog's answer.
class DialogApplyButtonAlgo : public OdPropDialogButtonHandler
{
public:
  explicit DialogApplyButtonAlgo(utils::db::ConfigurablePropSimpleDialog* dialog,
                                 std::function<bool()> check = std::function<bool()>())
    : m_dialog(dialog), m_check(std::move(check))
  {
  }
  void onButtonClicked(QDialogButtonBox::ButtonRole role) override;

  bool m_applied = false;
  utils::db::ConfigurablePropSimpleDialog* m_dialog;
  std::function<bool()> m_check;
};

// The drawing written as a template of its unit: a copy under the cleaned
// name, its dimensions in the Standard style without overrides; the
// drawing's own file and name are untouched. The template's path; empty,
// with nothing written, when the folder cannot be made.
QString writeDrawingAsTemplate(OdDbDatabase* pDb, const QString& unitFolder, const OdString& name);

} // namespace dimensions
} // namespace drafttools
} // namespace kvn

#endif
