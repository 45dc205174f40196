#ifndef BV_REMOTE_MAT_MESSAGES_H
#define BV_REMOTE_MAT_MESSAGES_H

// The material preview messages and their payloads (all packed
// little-endian; string = int64 byte length + bytes, wide string = int64 byte
// count + UTF-16LE units):
//   "INIT"     server -> application, empty
//   "EXIT"     server -> application, empty; application -> server, the 4 bytes "EXIT"
//   "THUMBGEN" application -> server: window handle (8), width, height,
//              render seconds (4 each), light intensity (float), busy policy (4),
//              texture scale (float), then the strings material name, material
//              file, preview geometry, output image path: 64 + their lengths
//   "THUMBGEN" server -> application: material name (string), image path (wide)
//   "MAPSGEN"  application -> server: four int32 settings, a float setting,
//              quality, format (4 each), the strings material name, material
//              file, output folder, two flags (1 byte each): 54 + their lengths
//   "MATMAPS"  server -> application: material name (string), success (1 byte),
//              the diffuse, alpha, emission, normal, specular, glossiness and
//              ambient-occlusion map paths (wide)
//   "MATFRAME" server -> application: one pass of a preview for a window of
//              the application: window handle (8), width, height, stride (4
//              each), byte count (8), the BGRA rows; sizes checked on reading
// The readers take the payload's end and refuse a payload shorter than its layout.
#include "BVInterProcessMessagesManager.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum PreviewOnRenderBusyPolicy : int32_t
{
  AbortRequest = 0,
  InterruptRunning = 1,
};
// Passed through unchanged from the requester.
enum MaterialQualityType : int32_t
{
};
enum MaterialImageFormat : int32_t
{
};

struct BVThumbnailRequest
{
  uint64_t windowHandle = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t renderSeconds = 0;
  float lightIntensity = 0;
  PreviewOnRenderBusyPolicy busyPolicy = AbortRequest;
  float textureScale = 0;
  std::string materialName;
  std::string materialFile;
  std::string previewGeometry;
  std::string outputImagePath;
};

struct BVThumbnailReply
{
  std::string materialName;
  std::u16string imagePath;
};

struct BVMapsRequest
{
  std::array<int32_t, 4> settings{};
  float floatSetting = 0;
  MaterialQualityType quality{};
  MaterialImageFormat format{};
  std::string materialName;
  std::string materialFile;
  std::string outputFolder;
  bool firstFlag = false;
  bool secondFlag = false;
};

struct BVMapsReply
{
  std::string materialName;
  bool success = false;
  // Diffuse, alpha, emission, normal, specular, glossiness, ambient occlusion.
  std::array<std::u16string, 7> paths;
};

struct BVPreviewFrame
{
  static constexpr int32_t kLargestSide = 16384;
  uint64_t windowHandle = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
  std::vector<char> pixels; // stride x height bytes, rows from the top, B G R A
};

// The writers and readers of the payloads, on the transport's payload helpers.
class BVRemoteMatMessages : public BVInterProcessMessagesManager
{
public:
  BVRemoteMatMessages() = delete;

  static const char* const kInit;
  static const char* const kExit;
  static const char* const kThumbnail;
  static const char* const kMapsRequest;
  static const char* const kMapsReply;
  static const char* const kFrame;

  static std::vector<char> write(const BVThumbnailRequest& request);
  static std::vector<char> write(const BVThumbnailReply& reply);
  static std::vector<char> write(const BVMapsRequest& request);
  static std::vector<char> write(const BVMapsReply& reply);
  static std::vector<char> write(const BVPreviewFrame& frame);
  // False when the payload is shorter than its layout says.
  static bool read(const char* data, int length, BVThumbnailRequest& request);
  static bool read(const char* data, int length, BVThumbnailReply& reply);
  static bool read(const char* data, int length, BVMapsRequest& request);
  static bool read(const char* data, int length, BVMapsReply& reply);
  // Also false for sizes that do not fit together.
  static bool read(const char* data, int length, BVPreviewFrame& frame);
};

#endif
