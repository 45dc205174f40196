/*
 * Shows the reduction parameters as named property rows and applies the edits and button presses
 * that come back under those names. Two tables bind each name to a member of MeshReductionParams,
 * and both values and set go through them. All state lives in a ReductionState borrowed from the
 * caller. takeBackups has to run before Execute or Reset has an effect on a selection, since both
 * compare the number of backups with the number of ids. Accepted edits and Reset raise
 * reductionPending, and a finished preview clears it.
 */
#include "kvnMeshReductionPanel.h"

#include "kvnMeshReducer.h"

#include "OdPropContext.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>

#include <cmath>

namespace {

OdString od(const QString& text) { return OdString::fromQString(text); }
QString tr(const char* text) { return QCoreApplication::translate("kvnMeshReductionPanel", text); }

struct NumberRow
{
  const char* name;
  const char* label;
  // Member pointer, so one loop can read and write the parameter of whichever row matched.
  double MeshReductionParams::*field;
  // Type name handed to the property source; the parameter itself is a double in every row,
  // including the "int" one.
  const char* type;
};
// The order here is free, as kOrder decides what is shown where. The names are matched exactly,
// case included.
const NumberRow kNumbers[] = {
  {"simplificationQualityPercentage", "Quality Percentage", &MeshReductionParams::simplificationQualityPercentage, "int"},
  {"simplificationTolerance", "Error Tolerance", &MeshReductionParams::simplificationTolerance, "double"},
  {"normalDivergenceDeg", "Normals Divergence Degrees", &MeshReductionParams::normalDivergenceDeg, "double"},
  {"joinVerticesThreshold", "Join Vertex Threshold", &MeshReductionParams::joinVerticesThreshold, "double"},
  {"joinNormalsThreshold", "Join Normal Threshold", &MeshReductionParams::joinNormalsThreshold, "double"},
  {"joinUVsThreshold", "Join UV Threshold", &MeshReductionParams::joinUVsThreshold, "double"},
  {"uvDistance", "UV Min Distance", &MeshReductionParams::uvDistance, "double"},
};
struct FlagRow
{
  const char* name;
  const char* label;
  bool MeshReductionParams::*field;
};
const FlagRow kFlags[] = {
  {"joinVerticesBasedOnBB", "Join Vertex As B.B. %", &MeshReductionParams::joinVerticesBasedOnBB},
  {"lockBoundaries", "Preserve Mesh Boundaries", &MeshReductionParams::lockBoundaries},
  {"preventUVFoldovers", "Prevent UV Foldovers", &MeshReductionParams::preventUVFoldovers},
  {"preventXYFoldovers", "Prevent XY Foldovers", &MeshReductionParams::preventXYFoldovers},
  {"eliminateTJuntions", "Eliminate T Junctions", &MeshReductionParams::eliminateTJuntions},
  {"smoothNormals", "Compute Smoothed Normals", &MeshReductionParams::smoothNormals},
};

// Lengths follow the drawing's units; the other numbers are plain.
bool isLength(const char* name, const MeshReductionParams& p)
{
  // The vertex threshold changes its meaning with the flag beside it: a length in drawing units
  // when joinVerticesBasedOnBB is off, a plain number when it is on.
  const QLatin1String n(name);
  return n == QLatin1String("simplificationTolerance") ||
         (n == QLatin1String("joinVerticesThreshold") && !p.joinVerticesBasedOnBB);
}

// Display order over both tables. A row added to a table but not here is still accepted by set,
// yet values does not show it.
const char* const kOrder[] = {"simplificationQualityPercentage", "simplificationTolerance", "normalDivergenceDeg",
                              "joinVerticesThreshold", "joinVerticesBasedOnBB", "joinNormalsThreshold",
                              "joinUVsThreshold", "uvDistance", "lockBoundaries", "preventUVFoldovers",
                              "preventXYFoldovers", "eliminateTJuntions", "smoothNormals"};

} // namespace

QString kvnMeshReductionPanel::plainNumber(double value)
{
  // The shortest text that reads back as the value, without an exponent
  // where one is not needed.
  QString shortest;
  // For 50, precision 1 gives "5e+01", which reads back but has an exponent and is only
  // remembered; precision 2 gives "50" and is returned. For 0.00001 each matching text has an
  // exponent, so the first, "1e-05", is used.
  for (int precision = 1; precision <= 17; ++precision)
  {
    const QString text = QString::number(value, 'g', precision);
    if (text.toDouble() != value)
      continue;
    if (!text.contains(QLatin1Char('e')))
      return text;
    if (shortest.isEmpty())
      shortest = text;
  }
  // Seventeen digits identify any finite double, so this fallback is reached only by a value that
  // does not equal itself, NaN.
  return shortest.isEmpty() ? QString::number(value, 'g', 17) : shortest;
}

QString kvnMeshReductionPanel::lengthText(double value) const
{
  if (!m_state.database)
    return plainNumber(value);
  const QString text = m_state.database->formatter().formatLinear(value).toQString();
  // A precision that shows nothing of the value falls back to the plain number.
  try
  {
    // The formatted text is used only if it reads back exactly. With four decimals 0.00001 would
    // show as zero, so the plain number is given instead; a true zero keeps its formatted form.
    if (m_state.database->formatter().unformatLinear(od(text)) == value || value == 0.0)
      return text;
  }
  catch (const OdError&)
  {
  }
  return plainNumber(value);
}

// Leaves value untouched on refusal and puts the reason in the report row, replacing what stood
// there.
bool kvnMeshReductionPanel::parseNumber(const QString& name, const QString& text, bool length, double& value)
{
  bool ok = false;
  // Plain numbers are tried first, so "12" means 12 in any unit format; only text such as feet and
  // inches reaches the formatter, and only for lengths.
  double parsed = text.trimmed().toDouble(&ok);
  if (!ok && length && m_state.database)
  {
    try
    {
      parsed = m_state.database->formatter().unformatLinear(od(text));
      ok = true;
    }
    catch (const OdError&)
    {
    }
  }
  if (!ok || !std::isfinite(parsed))
  {
    m_state.report = tr("\"%1\" is not a valid value for %2; the old value is kept.").arg(text, name);
    return false;
  }
  value = parsed;
  return true;
}

bool kvnMeshReductionPanel::values(OdPropContext& root) const
{
  const MeshReductionParams& p = m_state.params;
  for (const char* name : kOrder)
  {
    for (const NumberRow& row : kNumbers)
      if (!qstrcmp(row.name, name))
      {
        const double v = p.*row.field;
        const QString text = isLength(row.name, p) ? lengthText(v) : plainNumber(v);
        root.addProperty(od(QLatin1String(row.name)), od(text), od(QLatin1String(row.type)))
          .setVisibleName(od(tr(row.label)));
      }
    for (const FlagRow& row : kFlags)
      if (!qstrcmp(row.name, name))
        root.addProperty(od(QLatin1String(row.name)), p.*row.field ? OD_T("true") : OD_T("false"), OD_T("bool"))
          .setVisibleName(od(tr(row.label)));
  }
  // Disabled because it is output only; it carries either the last reduction's report or the last
  // refusal.
  root.addProperty(OD_T("Report"), od(m_state.report), OD_T("label"))
    .setVisibleName(od(tr("Execution Report")))
    .setEnabled(false);
  root.addProperty(OD_T("Execute"), OdString(), OD_T("button")).setVisibleName(od(tr("Execute Preview")));
  root.addProperty(OD_T("Reset"), OdString(), OD_T("button")).setVisibleName(od(tr("Reset to Original")));
  return true;
}

// The result tells whether the name is known, not whether the value was taken: a refused number
// also returns true.
bool kvnMeshReductionPanel::set(const OdString& path, const OdString& value, OdPropSource::Action_t&)
{
  const QString name = path.toQString();
  const QString text = value.toQString();
  MeshReductionParams& p = m_state.params;
  for (const NumberRow& row : kNumbers)
    if (name == QLatin1String(row.name))
    {
      double v = 0.0;
      // Whether the text is read as a length depends on the flag's value at this moment, so the
      // order of edits matters.
      if (parseNumber(name, text, isLength(row.name, p), v))
      {
        p.*row.field = v;
        m_state.reductionPending = true;
      }
      return true;
    }
  for (const FlagRow& row : kFlags)
    if (name == QLatin1String(row.name))
    {
      // Only the exact text "true" switches a flag on; "True" or "1" switches it off.
      p.*row.field = text == QLatin1String("true");
      m_state.reductionPending = true;
      return true;
    }
  if (name == QLatin1String("Execute"))
  {
    // Without a backup for each selected entity the press does nothing, though it still counts as
    // handled.
    if (m_state.ids.length() == m_state.backups.length())
    {
      m_state.report.clear();
      // Works on the entities as they are now, so a second press reduces the first result further.
      // The flags below change only if no exception leaves this call.
      reduce();
      m_state.reductionPending = false;
      m_state.previewApplied = true;
    }
    return true;
  }
  if (name == QLatin1String("Reset"))
  {
    restoreOriginals();
    return true;
  }
  return false;
}

void kvnMeshReductionPanel::reduce()
{
  OdDbDatabase* pDb = m_state.database;
  const bool step = pDb && !pDb->undoRecordingDisabled();
  // Opens a record of its own for each preview, so that one undo takes back exactly one.
  if (step)
    pDb->startUndoRecord();
  kvnMeshReducer::reduceDbEntities(m_state.ids, m_state.params, m_state.report);
  if (step)
    ++m_state.previewSteps;
}

void kvnMeshReductionPanel::takeBackups()
{
  // Later calls keep the first copies, so the originals are not replaced by previewed entities.
  if (!m_state.backups.isEmpty())
    return;
  for (const OdDbObjectId& id : m_state.ids)
  {
    OdDbObjectPtr pObj = id.safeOpenObject(OdDb::kForRead);
    // Appended in the order of ids; restoreOriginals pairs the two arrays by index.
    m_state.backups.append(OdDbObject::cast(pObj->clone()));
  }
}

// Brings back the entities only; the edited options keep their values.
void kvnMeshReductionPanel::restoreOriginals()
{
  if (m_state.backups.length() != m_state.ids.length())
    return;
  OdDbDatabase* pDb = m_state.database;
  if (m_state.previewSteps > 0 && pDb)
  {
    // Each preview is undone: the entities come back with their classes, those
    // inside the blocks of selected references too.
    for (; m_state.previewSteps > 0; --m_state.previewSteps)
      pDb->undo();
  }
  else
  {
    // Taken when no preview was recorded as an undo step. Contents are copied only between objects
    // of the same class.
    for (unsigned i = 0; i < m_state.ids.length(); ++i)
    {
      OdDbObjectPtr pObj = m_state.ids[i].safeOpenObject(OdDb::kForWrite);
      if (pObj->isA() == m_state.backups[i]->isA())
        pObj->copyFrom(m_state.backups[i]);
    }
  }
  m_state.previewApplied = false;
  // The drawing no longer matches the options, so accepting the panel has to reduce again.
  m_state.reductionPending = true;
}
