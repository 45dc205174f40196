#ifndef RENDER_LINK_MESSAGES_H
#define RENDER_LINK_MESSAGES_H

// The real-time viewer protocol: the names of its messages as sent and as
// delivered (the channel keeps 12 name bytes), the payload writer and the
// payload reader that both ends use.
//
// Payload fields follow one another unaligned, little-endian: int32, float,
// bool (1 byte), handle (8 bytes), text (int64 byte count + bytes), wide text
// (int64 byte count + UTF-16LE units), arrays (int64 element count + the
// elements), transform (a float array of exactly 16).
//
// The reader never reads past the payload. A text or array count of 0 or less
// is the empty text or the null array and takes 8 bytes; a count larger than
// what is left, or a payload that ends before its layout, makes the whole
// message malformed.
#include "BVInterProcessMessagesManager.h"
#include "BVRemoteMatMessages.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Members are the application's and the viewer's; the protocol fixes the width only.
enum UnrealNavigationType : int32_t
{
};
enum LightType : int32_t
{
  PointLight = 0,
  SpotLight = 1,
  FreeSpotLight = 2,
  DistantLight = 3,
};

// Four words handed through as they are.
struct BVInputEvent
{
  int32_t words[4] = {0, 0, 0, 0};
};

class RenderLinkMessages : public BVInterProcessMessagesManager
{
public:
  RenderLinkMessages() = delete;

  // Error code of a message dropped as malformed.
  static constexpr int kMalformedMessage = -20;

  // Application to viewer, as sent.
  static const char* const kAddMesh;
  static const char* const kAddGroup;
  static const char* const kAddInstance;
  static const char* const kAddComponent;
  static const char* const kAddMaterial;
  static const char* const kAddLight;
  static const char* const kSpawnInstances;
  static const char* const kRemoveEntity;
  static const char* const kRemoveMeshes;
  static const char* const kClearSession;
  static const char* const kSetCamera;
  static const char* const kSetSunByPos;
  static const char* const kSetSunByTime;
  static const char* const kSetToneMap;
  static const char* const kSetNavigationType;
  static const char* const kSetPause;
  static const char* const kEnableVR;
  static const char* const kSetNavigationSpeed;
  static const char* const kTakePicture;
  static const char* const kInputEvent;
  static const char* const kGetHandle;
  static const char* const kAddFile;
  static const char* const kMountPak;
  static const char* const kListAssets;
  static const char* const kSetFileTransform;
  static const char* const kSetFileVisible;
  static const char* const kExecCommand;
  static const char* const kConnectEntity;
  static const char* const kExit;
  static const char* const kSave;
  static const char* const kBeginTransaction;
  static const char* const kEndTransaction;
  static const char* const kMaterialMaps;
  // Viewer to application.
  static const char* const kInit;
  static const char* const kSaved;
  static const char* const kGenerateMaps;
  static const char* const kModelLoaded;
  static const char* const kLoadProgress;
  static const char* const kHandle;
  static const char* const kEnumAsset;
  static const char* const kPakMounted;
  static const char* const kFrame;

  // The message kinds the viewer side dispatches (transactions apart).
  enum class ViewerKind
  {
    Unknown,
    Exit,
    Save,
    SetCamera,
    SetToneMap,
    SetSunByPos,
    SetSunByTime,
    RemoveEntity,
    RemoveMeshes,
    AddMesh,
    AddGroup,
    AddInstance,
    AddComponent,
    AddMaterial,
    ClearSession,
    MaterialMaps,
    EnableVR,
    SetNavigationType,
    TakePicture,
    InputEvent,
    GetHandle,
    SetPause,
    SetNavigationSpeed,
    AddFile,
    MountPak,
    ListAssets,
    SetFileTransform,
    SetFileVisible,
    AddLight,
    ExecCommand,
    ConnectEntity,
    SpawnInstances,
  };
  // The kind of a name as delivered, aliases included; exact comparison.
  static ViewerKind viewerKind(const std::string& name);
  // Every name the viewer side accepts, aliases included, in byte order.
  static std::vector<std::string> viewerNames();
  // The name as the channel delivers it: its first 12 bytes.
  static std::string delivered(const char* name);

  // The material-map kind numbers of the seven "MATMAPS" paths, in payload order.
  static const int kMapKinds[7];

  // Builds a payload at its exact size: the field list runs once to measure
  // and once to write.
  class Writer
  {
  public:
    template <typename Fields> static std::vector<char> build(const Fields& fields)
    {
      Writer measure(nullptr);
      fields(measure);
      std::vector<char> bytes(measure.m_size);
      Writer write(bytes.data());
      fields(write);
      return bytes;
    }

    void int32(int32_t value) { put(value); }
    void real(float value) { put(value); }
    void flag(bool value) { put(uint8_t(value ? 1 : 0)); }
    void handle(uint64_t value) { put(value); }
    void text(const char* value);
    void text(const std::string& value) { bytes(value.data(), int64_t(value.size()), 1); }
    void wideText(const std::u16string& value);
    void floats(const float* values, int64_t count) { bytes(values, count, sizeof(float)); }
    void ints(const int32_t* values, int64_t count) { bytes(values, count, sizeof(int32_t)); }
    void bools(const bool* values, int64_t count);
    // 16 floats; the identity for a null transform.
    void transform(const float* values);
    // Bytes with no count.
    void raw(const void* data, int64_t length);

  private:
    explicit Writer(char* cursor) : m_cursor(cursor) {}
    template <typename T> void put(T value)
    {
      if (m_cursor)
        appendValue(m_cursor, value);
      m_size += sizeof(T);
    }
    // A count and count elements of the size; a null array counts 0.
    void bytes(const void* data, int64_t count, size_t elementSize);

    char* m_cursor;
    size_t m_size = 0;
  };

  // Reads the fields of one payload in order; once a field fails, every
  // further read answers an empty value and the message is malformed.
  class Reader
  {
  public:
    Reader(const char* data, int length);

    int32_t int32() { return value<int32_t>(); }
    float real() { return value<float>(); }
    bool flag() { return value<uint8_t>() != 0; }
    uint64_t handle() { return value<uint64_t>(); }
    std::string text();
    std::u16string wideText();
    // Empty for a null array.
    std::vector<float> floats();
    std::vector<int32_t> ints();
    std::unique_ptr<bool[]> bools(int64_t& count);
    // A float array whose count must be 16.
    bool transform(float values[16]);
    // Everything left, unread.
    std::string rest();

    // The last text held a NUL: it was read up to there, as the transport reads texts.
    bool lastTextCut() const { return m_lastTextCut; }
    bool ok() const { return m_ok; }
    const std::string& error() const { return m_error; }
    // Marks the message malformed (the first reason is kept).
    void fail(const std::string& reason);

  private:
    template <typename T> T value()
    {
      if (!m_ok)
        return T{};
      const T result = popValue<T>(m_cursor, m_end);
      if (!m_cursor)
        fail("the payload ends inside a field");
      return result;
    }
    template <typename T> std::vector<T> array();
    // The count of an array or text: -1 for malformed, 0 for empty (8 bytes taken).
    int64_t count(size_t elementSize);

    const char* m_cursor;
    const char* m_end;
    bool m_ok = true;
    bool m_lastTextCut = false;
    std::string m_error;
  };

  // "FRAME": a rendered picture of the viewer, width, height and row stride
  // (int32 each), then the RGBA rows. Sides of 1 to kMaxFrameSide pixels; the
  // stride at least four bytes per pixel; the rows fill the rest exactly.
  static constexpr int kMaxFrameSide = 16384;
  static std::vector<char> framePayload(int width, int height, int stride, const unsigned char* rows);
  // The picture of a frame payload (RGBA 8888), null with the reason when malformed.
  static QImage readFrame(const char* data, int length, std::string* error = nullptr);

  // Wide texts of the operations (wchar_t) and of the payloads (UTF-16).
  static std::u16string toUtf16(const wchar_t* text);
  static std::wstring toWide(const std::u16string& text);
};

// The scene operations both ends declare, as overridden by a class derived
// from the sender or the receiver.
#define RENDERLINK_SCENE_OVERRIDES                                                                                 \
  void removeEntity(const char* id, const char* parent, bool first, bool second) override;                         \
  void removeEntityMeshes(const char* id) override;                                                                \
  void clearSession() override;                                                                                    \
  void addMesh(const char* id, const char* parent, const char* third, const float* positions, const float* normals, \
               const float* uv0, const float* uv1, const bool* flags, const int* faceCorners, int faceCount,       \
               int vertexCount, const char* material, const char* second) override;                                \
  void addGroup(const char* id, const char* parent, const char* third, const float* transform,                     \
                const char* key) override;                                                                         \
  void addInstance(const char* id, const char* parent, const char* component, const char* asset,                   \
                   const float* transform, const char* key) override;                                              \
  void spawnInstances(const char* id, const char* parent, const char* component, const char* asset, int count,     \
                      const float* transforms, const char* key) override;                                          \
  void addComponentDef(const char* id, const char* second, bool flag, const char* fourth) override;                \
  void addMaterial(const char* id, const char* second, const char* third, int colour, float opacity,               \
                   const char* sixth, const char* seventh) override;                                               \
  void addLight(const char* id, const char* parent, float a, int b, LightType type, float c, float d, float e,     \
                float f, bool g, float h, const wchar_t* text, const float* transform, bool k) override

#endif
