#ifndef OD_IFC_FILE_H
#define OD_IFC_FILE_H

// STEP physical files (ISO 10303-21) of IFC models: reading, writing, the header
// section, and the IFC file with its lookups, host services and run time.
#include "OdDAI.h"
#include "OdResult.h"
#include "OdStaticRxObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class OdIfcHostAppServices;
class QIODevice;
namespace OdDAI
{
namespace detail
{
class Source;
}
} // namespace OdDAI

namespace OdDAI
{
// A header entity of the file: 0 FILE_DESCRIPTION, 1 FILE_NAME, 2 FILE_SCHEMA.
class OdHeaderEntity : public OdRxObject
{
public:
  enum Type { kFileDescription = 0, kFileName = 1, kFileSchema = 2 };
  virtual int type() const = 0;
};
typedef OdSmartPtr<OdHeaderEntity> OdHeaderEntityPtr;

class FileDescription : public OdHeaderEntity
{
public:
  int type() const override { return kFileDescription; }
  OdArray<OdAnsiString> description;
  OdAnsiString implementationLevel;
};

class FileName : public OdHeaderEntity
{
public:
  int type() const override { return kFileName; }
  OdAnsiString name, timeStamp;
  OdArray<OdAnsiString> author, organization;
  OdAnsiString preprocessorVersion, originatingSystem, authorization;
};

class FileSchema : public OdHeaderEntity
{
public:
  int type() const override { return kFileSchema; }
  OdArray<OdAnsiString> schemaIdentifiers;
};

class OdHeaderSection : public OdRxObject
{
public:
  OdHeaderSection();
  // The header entity of that type, null when the section has none.
  OdHeaderEntityPtr getEntityByType(int type) const;
  OdSmartPtr<FileDescription> fileDescription() const { return m_description; }
  OdSmartPtr<FileName> fileName() const { return m_name; }
  OdSmartPtr<FileSchema> fileSchema() const { return m_schema; }
  // Test hook: getEntityByType answers this entity (null: none) for the type
  // from now on; the section's own entities stay as they are.
  void substituteEntity(int type, const OdHeaderEntityPtr& entity);

private:
  std::map<int, OdHeaderEntityPtr> m_substitutes;
  OdSmartPtr<FileDescription> m_description;
  OdSmartPtr<FileName> m_name;
  OdSmartPtr<FileSchema> m_schema;
};
typedef OdSmartPtr<OdHeaderSection> OdHeaderSectionPtr;
} // namespace OdDAI

namespace OdIfc
{
// Entity kinds passed by number.
enum OdIfcEntityType
{
  kIfcFeatureElementSubtraction = 811,
  kIfcProduct = 661,
  kComposeType = 877
};
} // namespace OdIfc

// What composing a file's geometry takes: the entity kinds composed.
// 661 stands for every product but spaces and openings, 877 adds spaces, 811 openings.
class OdIfcModelContext
{
public:
  OdIfcModelContext() { m_composeTypes.append(OdIfc::kIfcProduct); }
  OdArray<OdIfc::OdIfcEntityType>& getGeometryComposeTypes() { return m_composeTypes; }
  const OdArray<OdIfc::OdIfcEntityType>& getGeometryComposeTypes() const { return m_composeTypes; }

private:
  OdArray<OdIfc::OdIfcEntityType> m_composeTypes;
};

class OdStepFile : public OdRxObject
{
public:
  ~OdStepFile() override;

  // Reads a file; on failure keeps no model and the message of the first fault
  // ("line L, column C: ..."): eFileReadError when it cannot be opened,
  // eBadFileFormat for a file that is not a well-formed STEP file, eInvalidFileVersion
  // for a schema without tables.
  OdResult readFile(const OdString& path);
  // Reads from bytes in memory (the same checks).
  OdResult readBuffer(const char* data, std::size_t size);
  // The index pass splits a data section of two or more parts of this many bytes
  // (1 MiB unless set; 0 never) over that many threads (0: one per idle core, at
  // most 8; fewer than two: none). The model and any fault are those of a pass on
  // one thread.
  void setIndexParts(std::size_t bytes, int threads = 0)
  {
    m_indexPartBytes = bytes;
    m_indexThreads = threads;
  }
  // The first inverse query of a model read parses the instances not parsed yet in
  // parts of this many records (16384 unless set; 0 all on one thread) over that many
  // threads (0: one per idle core, at most 8). Values and warnings are those of one thread.
  void setParseParts(std::size_t records, int threads = 0)
  {
    m_parseRecords = records;
    m_parseThreads = threads;
  }
  // Writes the model through a temporary file that replaces the target only when
  // complete. fillHeader: the header as the run time fills it (name, time stamp,
  // level, program); else as the model holds it but for the file name.
  OdResult writeFile(const OdString& path, bool fillHeader = true);
  // The whole file's text, as writeFile writes it.
  std::string writeText(bool fillHeader = true);

  // The model, set to that mode (1 read-only, 2 read-write); null before a read or creation.
  OdDAI::ModelPtr getModel(int mode = OdDAI::Model::kReadOnly) const;
  // The model as it is, its mode unchanged.
  OdDAI::ModelPtr getModelInMode() const { return m_model; }
  OdDAI::OdHeaderSectionPtr getHeaderSection() const { return m_header; }

  const OdString& errorMessage() const { return m_error; }
  // What the last read left out of a file it read: instances that could not be
  // read (how many, the first one's place and fault), a data section cut short,
  // text after the end; empty when nothing. Also the last of the read's warnings.
  const OdString& leftOutOnRead() const { return m_leftOut; }
  std::vector<std::string> warnings() const;

  void setHostAppServices(OdIfcHostAppServices* services) { m_pServices = services; }
  OdIfcHostAppServices* hostAppServices() const { return m_pServices; }
  // Starts an empty model of that schema (null: the next read sets it).
  void initialize(const OdDAI::Schema* schema, const char* schemaName = nullptr);

protected:
  OdStepFile();

private:
  OdResult readSource(const std::shared_ptr<OdDAI::detail::Source>& source);
  bool writeTo(std::string& out, const OdString& path, bool fillHeader, QIODevice* sink);
  OdDAI::ModelPtr m_model;
  OdDAI::OdHeaderSectionPtr m_header;
  OdString m_error;
  OdString m_leftOut;
  std::vector<std::string> m_readWarnings;
  std::size_t m_indexPartBytes = std::size_t(1) << 20;
  int m_indexThreads = 0;
  std::size_t m_parseRecords = 16384;
  int m_parseThreads = 0;
  OdIfcHostAppServices* m_pServices = nullptr;
};

class OdIfcFile : public OdStepFile
{
public:
  // The instance with that GlobalId, null when none has it.
  OdDAIObjectId getEntityId(const OdDAI::CompressedGUID& guid) const;
  // The model's IfcProject, null when it has none.
  OdDAIObjectId getProjectId() const;
  // The representation contexts that composing geometry uses (kept for it).
  void setContextSelection(const OdDAIObjectIds& contexts) { m_contexts = contexts; }
  const OdDAIObjectIds& getContextSelection() const { return m_contexts; }

  OdIfcModelContext& getContext() { return m_context; }
  // Composes the shells of every instance of the compose types that has a
  // representation, in the selected contexts (every "Model" context without a
  // selection), in parallel over products; its instances then draw them.
  // eOk; eNullPtr (418) without a model; eCopyFailed (55) when products have
  // representations and none of them composed.
  OdResult composeEntities();
  // After composing: the items skipped, counted by entity name (with the cause
  // in brackets where there is one), and the products with representations
  // that drew nothing.
  std::map<std::string, int> composeSkips() const;
  OdDAIObjectIds productsWithoutGeometry() const;
  // How many representations of representation maps were composed (each once).
  int composedMapCount() const;
  // How many items listed by representations were composed (each once, however many list it).
  int composedItemCount() const;
  // How many representations had their openings cut without a boolean (boxes from a box).
  int directCutCount() const;
  // After composing: the project's length unit in metres (SI and conversion-based
  // units alike); 1 before composing and for a file without a readable one.
  double composedLengthUnit() const;
  // For a run that draws the composed file once (an import): from now on each
  // product's shells are released as soon as it has drawn them, and a product
  // drawn again draws only what it contains. Nothing before composing.
  void releaseGeometryAsDrawn();
  // For a run that reads the composed file's attributes only here and there
  // (an import): the values parsed for composing go, each instance's parsed
  // again from the file's text when asked. Nothing once a value was changed
  // or an instance made.
  void releaseParsedValues();

private:
  OdDAIObjectIds m_contexts;
  OdIfcModelContext m_context;
};
typedef OdSmartPtr<OdIfcFile> OdIfcFilePtr;

namespace OdIfc
{

namespace Utils
{
// Writes a new GlobalId to the instance ("globalid"); false when it has none or the model is read-only.
bool assignGlobalId(OdDAI::ApplicationInstance* instance);
// The geometric representation contexts whose ContextType is "Model" (any case), with their subcontexts.
OdDAIObjectIds getDefaultRepresentationContextsSelection(const OdIfcFile* file, bool includeOther = false);
// Every representation context and subcontext.
OdDAIObjectIds getAllRepresentationContexts(const OdIfcFile* file);
} // namespace Utils
} // namespace OdIfc

// A progress meter of the host services.
class OdIfcProgressMeter : public OdRxObject
{
public:
  virtual void start(const OdString& displayString = OdString()) = 0;
  virtual void stop() = 0;
  virtual void meterProgress() = 0;
  virtual void setLimit(int max) = 0;
};

class OdIfcHostAppServices : public OdRxObject
{
public:
  enum Schema { kNoSchema = 0, kIfc2x3 = 1, kIfc4 = 2, kIfc4x3 = 4 };
  // A new file object: 0 no schema (a read sets it), 1 IFC2X3, 2 IFC4, 4 IFC 4.3;
  // null for another value.
  virtual OdIfcFilePtr createDatabase(int schema = kNoSchema);

  // The file's full name when it exists, else empty.
  virtual OdString findFile(const OdString& fileName);
  virtual OdIfcProgressMeter* newProgressMeter();
  virtual void releaseProgressMeter(OdIfcProgressMeter* meter);
  virtual const OdString program();
  virtual const OdString product();
  virtual const OdString companyName();
  virtual OdString getFontMapFileName() const;
  virtual OdString getAlternateFontName() const;
  virtual bool ttfFileNameByDescriptor(const OdString& descriptor, OdString& fileName);
  virtual OdString getPreferableFont(const OdString& fontName, int fontType);
  virtual OdString getSubstituteFont(const OdString& fontName, int fontType);
  // The bitmap device's module; none here.
  virtual OdRxObjectPtr gsBitmapDevice();
};

// The sample services: files found where they are, a progress meter that prints nothing.
class OdExIfcHostAppProgressMeter : public OdIfcProgressMeter
{
public:
  void start(const OdString& displayString = OdString()) override;
  void stop() override;
  void meterProgress() override;
  void setLimit(int max) override;
  // Keeps what it is told in events() when set.
  void setRecording(bool on) { m_recording = on; }
  const std::vector<std::string>& events() const { return m_events; }

private:
  bool m_recording = false;
  std::vector<std::string> m_events;
};

class OdExIfcHostAppServices : public OdIfcHostAppServices
{
public:
  OdIfcProgressMeter* newProgressMeter() override { return &m_meter; }
  void releaseProgressMeter(OdIfcProgressMeter*) override {}
  OdExIfcHostAppProgressMeter& progressMeter() { return m_meter; }

private:
  OdStaticRxObject<OdExIfcHostAppProgressMeter> m_meter;
};

// The IFC run time: pairs nest, the last uninitialize ends it.
void odIfcInitialize(bool initCDA = false, bool initGeomLib = true, int reserved = 0);
void odIfcUninitialize();
bool odIfcIsInitialized();

#endif
