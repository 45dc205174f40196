#ifndef KVN_COMMAND_STRINGS_H
#define KVN_COMMAND_STRINGS_H

// The command texts modules hand to the console, and the words they are made
// of. A text is "[^C^C]name word word ...": the name is matched without
// regard to letter case, each word answers the next input request, a word in
// double quotes may hold blanks (a doubled quote inside is one quote).
//
//   console->postponeCommand(kvnCommandWithPath(kvnCmdCuiLoad, path), true, nullptr,
//                            kvnCuiLoadTimeStep, false);
#include <QLocale>
#include <QString>

// ---- Texts sent to other modules, the console and platform modules.
constexpr const char* kvnCmdCuiLoad = "cuiload";
constexpr int kvnCuiLoadTimeStep = 100;
constexpr const char* kvnCmdVsCurrentRealistic = "vscurrent realistic";
constexpr const char* kvnCmdCancelAndQuit = "^C^C quit";
constexpr const char* kvnCmdHelp = "help";
constexpr const char* kvnCmdLinetypes = "linetypes";
constexpr const char* kvnCmdLinetypesLoad = "linetypesload";
constexpr const char* kvnCmdSetObject = "setob";
constexpr const char* kvnCmdOpenProject = "openproject";
constexpr const char* kvnCmdQNew = "qnew";
constexpr const char* kvnCmdOpen = "open";
constexpr const char* kvnCmdQSave = "qsave";
constexpr const char* kvnCmdDropGeometry = "dropgeom";
constexpr const char* kvnCmdSetProperty = "setprop";
constexpr const char* kvnCmdViewTop = "view top";
constexpr const char* kvnCmdZoomExtents = "zoom e";
constexpr const char* kvnCmdAuditYes = "audit yes";
constexpr const char* kvnCmdRegen = "regen";
constexpr const char* kvnCmdRegenAll = "regenall";
constexpr const char* kvnCmdPurgeAll = "purge all * Y";
constexpr const char* kvnCmdPurgeEmptyBlocks = "purgeemptyblocks";
constexpr const char* kvnCmdViewSpeed3D = "Viewspeed3D";
constexpr const char* kvnCmdViewSpeed2D = "Viewspeed2D";
constexpr const char* kvnCmdPlaceModel = "placemodel";
constexpr const char* kvnCmdPlaceModelAsGroup = "placemodelasgroup";
constexpr const char* kvnCmdImportToBlock = "importtoblock";
constexpr const char* kvnCmdInsertXBlockProject = "insertxblockprj";
constexpr const char* kvnCmdExportXBlockProject = "exportxblockprj";
constexpr const char* kvnCmdModifyXBlockProject = "modifyxblockprj";
constexpr const char* kvnCmdPointOnCurve = "pointoncurve";
constexpr const char* kvnCmdDist = "dist";
// ---- Texts modules send to their own commands.
constexpr const char* kvnCmdInvalidateEntity = "InvalidateEntity";
constexpr const char* kvnCmdBuildTerrain = "BuildTerrain";
constexpr const char* kvnCmdRecalcPlaceObjects = "RecalcEntityPlaceObjects";
constexpr const char* kvnCmdLawnUpdate = "lawnupdate";
constexpr const char* kvnCmdDimensionApplyNoReset = "dimension_apply noreset";
constexpr const char* kvnCmdSelectSmartTrue = "select_smart true";
constexpr const char* kvnCmdSaveProjectAs = "saveprojectas";

// The database value of the main window's file drop with "open".
inline void* kvnDropDatabase() { return reinterpret_cast<void*>(~static_cast<quintptr>(0)); }

// A path or name as one word: in double quotes, inner quotes doubled.
inline QString kvnQuotedWord(const QString& text)
{
  QString quoted = text;
  quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A typed path or name as meant: one word in double quotes loses them (a
// doubled quote inside is one quote); other text stays as it is.
inline QString kvnUnquotedWord(const QString& text)
{
  const QString t = text.trimmed();
  if (t.size() < 2 || !t.startsWith(QLatin1Char('"')) || !t.endsWith(QLatin1Char('"')))
    return text;
  QString inner = t.mid(1, t.size() - 2);
  inner.replace(QLatin1String("\"\""), QLatin1String("\""));
  return inner;
}

// "<command> \"<path>\"".
inline QString kvnCommandWithPath(const QString& command, const QString& path)
{
  return command + QLatin1Char(' ') + kvnQuotedWord(path);
}

// An object reference sent as one bare word; a reference holds no blank.
inline QString kvnCommandWithReference(const QString& command, const QString& objectReference)
{
  return command + QLatin1Char(' ') + objectReference;
}

// A number in general format, shortest form, with "." as decimal point.
inline QString kvnCommandNumber(double value)
{
  return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

// A point word "x,y", or "x,y,z" when |z| exceeds 1e-10.
inline QString kvnPointWord(double x, double y, double z)
{
  QString word = kvnCommandNumber(x) + QLatin1Char(',') + kvnCommandNumber(y);
  if (z > 1e-10 || z < -1e-10)
    word += QLatin1Char(',') + kvnCommandNumber(z);
  return word;
}

// "dropgeom x,y[,z]" for the drawing point under a drop.
inline QString kvnDropGeometryCommand(double x, double y, double z)
{
  return QLatin1String(kvnCmdDropGeometry) + QLatin1Char(' ') + kvnPointWord(x, y, z);
}

// Whether the bare word of "insertxblockprj" reads back as the name (blanks
// as "_"): a double quote, a ";", a tab or a line break would end or change it.
inline bool kvnInsertXBlockNameCarried(const QString& fileName)
{
  for (const QChar c : fileName)
    if (c == QLatin1Char('"') || c == QLatin1Char(';') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
        c == QLatin1Char('\r'))
      return false;
  return !fileName.isEmpty();
}

// The bare file name "insertxblockprj" takes: every blank becomes "_".
inline QString kvnInsertXBlockProjectCommand(const QString& fileName)
{
  QString name = fileName;
  name.replace(QLatin1Char(' '), QLatin1Char('_'));
  return QLatin1String(kvnCmdInsertXBlockProject) + QLatin1Char(' ') + name;
}

// "setprop \"<path>\" \"drop_data:<kind>:<number>\"".
inline QString kvnSetPropertyDropCommand(const QString& propertyPath, int kind, qlonglong number)
{
  return QLatin1String(kvnCmdSetProperty) + QLatin1Char(' ') + kvnQuotedWord(propertyPath) + QLatin1Char(' ') +
         kvnQuotedWord(QStringLiteral("drop_data:%1:%2").arg(kind).arg(number));
}

#endif
