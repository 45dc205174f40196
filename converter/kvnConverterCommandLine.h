#ifndef KVN_CONVERTER_COMMAND_LINE_H
#define KVN_CONVERTER_COMMAND_LINE_H

// The command line of kvnModelConvert:
//   kvnModelConvert inputfile outputfile [option1 option2 etc...]
// The two paths come first, unchanged; every later argument is an option,
// matched lower-cased with one leading "/" taken off, against the option
// table in its order (exact or prefix names). Unknown options are ignored;
// the values of "reduction=" and "normals=" that are no number read as 0.
// "/?" as any argument asks for the usage text only.
#include <QString>
#include <QStringList>

#include <QtGlobal>

// The options record that the command line fills for the conversion.
struct ConversionOptions
{
  qint32 unitsCode = 6;  // metres, in the platform's insertion units
  QString importTemplateName = QStringLiteral("import.dwt");
  bool importScenes = false;
  bool importGeometries = true;
  bool importMaterials = true;
  bool useMaterialAliases = false;
  bool preserveImportedMapsAndColors = true;
  bool reduceMeshes = false;
  float reductionPercentage = 50.0f;
  bool recomputeNormals = false;
  float creaseAngle = 60.0f;  // degrees
  bool createBackFaces = false;
  bool orientFaces = true;
  bool standardFixes = false;
  bool moveToOrigin = false;
  bool rootBlock = false;
  bool triangulate = false;

  bool operator==(const ConversionOptions& other) const;
  bool operator!=(const ConversionOptions& other) const { return !(*this == other); }
};

// What one command line asks for.
struct kvnConverterCommandLine
{
  // True: convert inputPath into outputPath; false: the usage text was asked
  // for, or a path is missing.
  bool convert = false;
  QString inputPath;
  QString outputPath;
  ConversionOptions options;
  bool saveDwgCopy = false;
  // The lines to print, in order: the option confirmations and then
  // "Conversion Started...", or the usage text.
  QStringList lines;
};

// arguments: the whole argument list, the program path first.
kvnConverterCommandLine kvnParseConverterCommandLine(const QStringList& arguments);

// The usage text, one entry a line.
QStringList kvnConverterUsageLines();

// A value option's number: the text after its last "=" as a 32-bit float;
// empty, no number or not finite gives 0.
float kvnConverterOptionValue(const QString& option);

// The program's message handler: info messages go to standard output as
// UTF-8 lines; every other category is dropped.
void kvnConverterMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text);

// One line on standard error, where a script sees what went wrong.
void kvnConverterWriteError(const QString& text);

#endif
