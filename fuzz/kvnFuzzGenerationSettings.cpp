// The settings file of the xBlock generation tool, as the tool reads it.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnGenerationToolSettings.h"

// Supplies two starting settings files, one of plain defaults and one with fields filled in, and
// checks what the settings reader makes of arbitrary bytes. Values that were read must lie in
// range and come through a write and a second read.
std::vector<std::pair<QString, QByteArray>> kvnFuzzGenerationSettingsSeeds()
{
  GenerationToolSettings s;
  s.name = OD_T("Oak");
  s.exportPath = OD_T("/exports");
  s.creatorId = OdGUID::fromString(OD_T("{0A1B2C3D-0000-4000-8000-00000000000A}"));
  s.starImages[2] = 12;
  s.animations[3][QStringLiteral("Tree")] = QStringLiteral("Idle");
  return {{QStringLiteral("defaults.info"), writeToolSettings(GenerationToolSettings())},
          {QStringLiteral("oak.info"), writeToolSettings(s)}};
}

int kvnFuzzGenerationSettings(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  GenerationToolSettings read;
  const GenerationToolSettings defaults;
  // The result is ignored on purpose of the checks below: the ranges must hold in the object even
  // when the bytes were refused.
  readToolSettings(bytes, read);
  for (int i = 0; i < GenerationToolSettings::kRepresentations; ++i)
  {
    if (read.imageSize[i] < 32 || read.imageSize[i] > 1024)
      kvnFuzzFail("a settings read took an image size out of range");
    if (read.starImages[i] < -144 || read.starImages[i] > 144)
      kvnFuzzFail("a settings read took a star image count out of range");
  }
  // What is read is written back and read again unchanged.
  GenerationToolSettings again;
  // Whatever the first read accepted, the tool's own output has to be readable, so a false here is
  // a failure.
  if (!readToolSettings(writeToolSettings(read), again))
    kvnFuzzFail("settings written after a read do not read back");
  if (again.name != read.name || again.exportPath != read.exportPath || again.animations != read.animations ||
      again.creatorId != read.creatorId)
    kvnFuzzFail("settings changed on their way through the file");
  (void)defaults;
  return 0;
}
