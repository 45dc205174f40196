// The reduction dialog: the options on a throw-away copy of the drawing with
// a live preview and its report.
#include "kvnMeshReducer.h"
#include "IkvnMessages.h"
#include "kvnMeshReducerDialog.h"
#include "kvnMeshReductionPanel.h"

#include "ConfigurablePropBase.h"
#include "IkvnMainWindow.h"
#include "IkvnViewSystem.h"
#include "OdPropContext.h"
#include "OdPropServices.h"
#include "OdUnitsFormatter.h"
#include "OdRxObjectImpl.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

#include <cmath>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("kvnMeshReducer", text); }
OdString od(const QString& text) { return OdString::fromQString(text); }

// One line of the property panel. The name is the key that valueText and set look up, the type
// goes to the panel as text, and the label is translated when shown.
struct Row
{
  const char* name;
  const char* type;
  const char* label;
};
// The panel lists the rows in this order. A new row needs its name in numberField, flagField or a
// branch of its own in valueText and set; otherwise it shows empty and set refuses it.
const Row kRows[] = {{"simplificationQualityPercentage", "int", "Quality Percentage"},
                     {"simplificationTolerance", "double", "Error Tolerance"},
                     {"normalDivergenceDeg", "double", "Normals Divergence Degrees"},
                     {"joinVerticesThreshold", "double", "Join Vertex Threshold"},
                     {"joinVerticesBasedOnBB", "bool", "Join Vertex As B.B. %"},
                     {"joinNormalsThreshold", "double", "Join Normal Threshold"},
                     {"joinUVsThreshold", "double", "Join UV Threshold"},
                     {"uvDistance", "double", "UV Min Distance"},
                     {"lockBoundaries", "bool", "Preserve Mesh Boundaries"},
                     {"preventUVFoldovers", "bool", "Prevent UV Foldovers"},
                     {"preventXYFoldovers", "bool", "Prevent XY Foldovers"},
                     {"eliminateTJuntions", "bool", "Eliminate T Junctions"},
                     {"smoothNormals", "bool", "Compute Smoothed Normals"},
                     {"smoothNormalsAngle", "angle", "Creasing Angle"},
                     {"Execute", "button", "Execute Preview"},
                     {"Reset", "button", "Reset to Default"}};

// Returns the address of the field inside p, so the same lookup serves reading and writing. Null
// means the name is no number, and callers go on to the next kind.
double* numberField(MeshReductionParams& p, const QString& name)
{
  if (name == QLatin1String("simplificationQualityPercentage"))
    return &p.simplificationQualityPercentage;
  if (name == QLatin1String("simplificationTolerance"))
    return &p.simplificationTolerance;
  if (name == QLatin1String("normalDivergenceDeg"))
    return &p.normalDivergenceDeg;
  if (name == QLatin1String("joinVerticesThreshold"))
    return &p.joinVerticesThreshold;
  if (name == QLatin1String("joinNormalsThreshold"))
    return &p.joinNormalsThreshold;
  if (name == QLatin1String("joinUVsThreshold"))
    return &p.joinUVsThreshold;
  if (name == QLatin1String("uvDistance"))
    return &p.uvDistance;
  return nullptr;
}

// The counterpart for the on/off options, null for other names.
bool* flagField(MeshReductionParams& p, const QString& name)
{
  if (name == QLatin1String("joinVerticesBasedOnBB"))
    return &p.joinVerticesBasedOnBB;
  if (name == QLatin1String("lockBoundaries"))
    return &p.lockBoundaries;
  if (name == QLatin1String("preventUVFoldovers"))
    return &p.preventUVFoldovers;
  if (name == QLatin1String("preventXYFoldovers"))
    return &p.preventXYFoldovers;
  if (name == QLatin1String("eliminateTJuntions"))
    return &p.eliminateTJuntions;
  if (name == QLatin1String("smoothNormals"))
    return &p.smoothNormals;
  return nullptr;
}

// The join threshold is a length only while it is not taken relative to the bounding box, so its
// text form changes with that flag.
bool isLength(const QString& name, const MeshReductionParams& p)
{
  return name == QLatin1String("simplificationTolerance") ||
         (name == QLatin1String("joinVerticesThreshold") && !p.joinVerticesBasedOnBB);
}

} // namespace

kvnMeshReductionOptions::kvnMeshReductionOptions(OdDbDatabase* pDb, MeshReductionParams& params)
  : m_pDb(pDb), m_params(params), m_entry(params)
{
}

// The text must be one that set can read back, since the panel returns it after an edit.
QString kvnMeshReductionOptions::valueText(const QString& name) const
{
  MeshReductionParams& p = m_params;
  if (const double* v = numberField(p, name))
  {
    if (isLength(name, p) && m_pDb)
    {
      // The drawing's own format is used only if it reads back to exactly the same value. If
      // 0.0012 is formatted as 0.00 it reads back as 0, so the plain number is shown and no digits
      // are lost; text that cannot be read back ends the same way.
      const OdString text = m_pDb->formatter().formatLinear(*v);
      try
      {
        if (m_pDb->formatter().unformatLinear(text) == *v)
          return text.toQString();
      }
      catch (const OdError&)
      {
      }
    }
    return kvnMeshReductionPanel::plainNumber(*v);
  }
  if (const bool* f = flagField(p, name))
    return *f ? QStringLiteral("true") : QStringLiteral("false");
  // The field is in degrees and the formatter works in radians: 45 goes in as about 0.785.
  if (name == QLatin1String("smoothNormalsAngle"))
    return m_pDb ? m_pDb->formatter().formatAngle(p.smoothNormalsAngle * M_PI / 180.0).toQString()
                 : kvnMeshReductionPanel::plainNumber(p.smoothNormalsAngle);
  // The two buttons end here and have no value.
  return QString();
}

bool kvnMeshReductionOptions::values(OdPropContext& root) const
{
  for (const Row& row : kRows)
  {
    const QString name = QLatin1String(row.name);
    OdPropContext property = root.addProperty(od(name), od(valueText(name)), od(QLatin1String(row.type)));
    property.setVisibleName(od(tr(row.label)));
    // The angle is used only when normals are smoothed, so its row is disabled otherwise.
    if (name == QLatin1String("smoothNormalsAngle"))
      property.setEnabled(m_params.smoothNormals);
  }
  return true;
}

// True means the name is known, not that the value was taken: rejected text leaves the field as it
// was and puts the reason in message. Only an unknown name returns false.
bool kvnMeshReductionOptions::set(const QString& name, const QString& text, OdPropSource::Action_t& action)
{
  MeshReductionParams& p = m_params;
  // Cleared first so that a complaint about an earlier edit does not outlive the next one.
  message.clear();
  if (double* v = numberField(p, name))
  {
    bool ok = false;
    // A plain number is tried first, with a point as decimal sign whatever the locale. Only a
    // length that fails this is read in the drawing's unit format.
    double parsed = text.trimmed().toDouble(&ok);
    if (!ok && isLength(name, p) && m_pDb)
    {
      try
      {
        parsed = m_pDb->formatter().unformatLinear(od(text));
        ok = true;
      }
      catch (const OdError&)
      {
      }
    }
    if (ok && std::isfinite(parsed))
      *v = parsed;
    else
      message = tr("\"%1\" is not a number; the old value is kept.").arg(text);
    return true;
  }
  // The comparison is exact: any text other than true switches the option off.
  if (bool* f = flagField(p, name))
  {
    *f = text == QLatin1String("true");
    return true;
  }
  if (name == QLatin1String("smoothNormalsAngle"))
  {
    double degrees = 0.0;
    bool ok = false;
    try
    {
      degrees = m_pDb ? m_pDb->formatter().unformatAngle(od(text)) * 180.0 / M_PI : text.toDouble(&ok);
      ok = ok || m_pDb;
    }
    catch (const OdError&)
    {
      ok = false;
    }
    // The mesh build takes 0 to 180 degrees.
    if (ok && degrees >= 0.0 && degrees <= 180.0)
      p.smoothNormalsAngle = degrees;
    else
      message = tr("The creasing angle must lie between 0 and 180 degrees; the old value is kept.");
    return true;
  }
  if (name == QLatin1String("Execute"))
  {
    // Empty until the dialog assigns it, and calling an empty std::function throws.
    if (execute)
      execute();
    return true;
  }
  if (name == QLatin1String("Reset"))
  {
    // Puts back all options at once, as they were when this object was made.
    p = m_entry;
    action = OdPropSource::Action_t(12);
    return true;
  }
  return false;
}

// Reduces the given drawing in place once the dialog is accepted; the previews are not reused,
// only their options are. A null drawing leaves accepted false and ends here.
void kvnMeshReducer::reduceDbWithDialog(OdDbDatabasePtr pDb)
{
  MeshReductionParams params;
  bool accepted = false;
  reductionDialog(pDb, params, accepted);
  if (!accepted)
    return;
  QString report;
  makeDbReducedCopy(pDb, params, report, false, true, nullptr);
}

// Edits go straight into params, also when the dialog is cancelled afterwards, so a caller must
// look at accepted before using them.
void kvnMeshReducer::reductionDialog(OdDbDatabasePtr pDb, MeshReductionParams& params, bool& accepted)
{
  accepted = false;
  if (pDb.isNull())
    return;
  // Every preview starts from this copy; the drawing itself is never touched.
  OdDbDatabasePtr pClone = copyDrawing(pDb);
  // Takes the original drawing, not the copy, and uses it for its formatter.
  kvnMeshReductionOptions options(pDb, params);
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  IkvnViewSystem* views = getViewSystem();

  QDialog dialog(app ? app->mainWindow() : nullptr);
  dialog.setModal(true);
  auto* outer = new QVBoxLayout(&dialog);
  auto* row = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  outer->addLayout(row);
  row->addLayout(left);
  row->addLayout(right);
  IkvnView* preview = views ? views->createPreview(pClone.get(), 0) : nullptr;
  // An empty widget stands in when there is no preview, so the layout has something that a later
  // preview can replace.
  QWidget* previewWidget = preview && preview->widget() ? preview->widget() : new QWidget;
  previewWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  left->addWidget(previewWidget);
  auto* reportLabel = new QLabel(tr("Report..."));
  reportLabel->setMinimumHeight(85);
  left->addWidget(reportLabel);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Apply | QDialogButtonBox::Cancel);
  outer->addWidget(buttons);
  // An Apply button does not emit the box's accepted signal, so its own click is connected.
  QObject::connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, &dialog, [&] {
    accepted = true;
    dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, [&] {
    accepted = false;
    dialog.reject();
  });
  dialog.setGeometry(0, 0, 700, 550);

  // The view gets only a raw pointer to a reduced drawing, so these smart pointers keep each shown
  // drawing alive until the function returns.
  std::vector<OdDbDatabasePtr> previews;
  // Captures locals by reference, so it may be called only while this function runs.
  options.execute = [&] {
    QString report;
    // Asks for a copy, so that pClone stays unreduced and a second preview does not reduce the
    // result of the first.
    OdDbDatabasePtr pReduced = makeDbReducedCopy(pClone, params, report, true, true, &dialog);
    reportLabel->setText(report);
    options.report = report;
    if (pReduced.isNull() || !views)
      return;
    IkvnView* next = views->createPreview(pReduced.get(), 0);
    // Without a new view the old preview stays, though the report above is already the new one.
    if (!next || !next->widget())
      return;
    QWidget* widget = next->widget();
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    left->replaceWidget(previewWidget, widget);
    // replaceWidget only takes the old widget out of the layout. The new one is then remembered,
    // since the next run has to replace that one.
    delete previewWidget;
    previewWidget = widget;
    previews.push_back(pReduced);
  };

  ConfigurablePropBasePtr pSource = OdRxObjectImpl<ConfigurablePropBase>::createObject();
  // The callbacks refer to the local options, so the panel must not use the source after this
  // function; it is closed at the end.
  pSource->setCallbacks([&options](OdPropContext& root) { return options.values(root); },
                        [&options](const OdString& path, const OdString& value, OdPropSource::Action_t& action) {
                          return options.set(path.toQString(), value.toQString(), action);
                        },
                        [](const OdString&, OdStringArray&, OdStringArray&) { return false; });
  OdPropServices* services = getPropServices();
  OdString panelId;
  if (services)
  {
    services->createDialog(panelId, od(tr("Reduce Database Meshes")), right, &dialog);
    // An empty id means that no panel was made; the closing call below checks it too.
    if (!panelId.isEmpty())
      services->addSourceToDialog(panelId, pSource.get(), OdString(), OD_T("Properties"), nullptr, L':');
  }
  // finished comes on accepting and on rejecting alike, while the dialog's widgets still exist.
  // The pointer is nulled so the view is not closed twice.
  QObject::connect(&dialog, &QDialog::finished, &dialog, [&] {
    if (preview)
      preview->closeView();
    preview = nullptr;
  });
  // A runner, if one is set, takes the place of the modal loop and gets the options as well, so it
  // can call set and execute itself.
  if (dialogRunner())
    dialogRunner()(dialog, options);
  else
    kvnRunModalDialog(&dialog);
  if (services && !panelId.isEmpty())
    services->closeDialog(panelId);
}

// Returned by reference so that assigning to the result installs a runner for the whole process.
// It is empty until then.
std::function<void(QDialog&, kvnMeshReductionOptions&)>& kvnMeshReducer::dialogRunner()
{
  static std::function<void(QDialog&, kvnMeshReductionOptions&)> runner;
  return runner;
}
