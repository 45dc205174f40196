#ifndef OD_GS_RASTERIZER_H
#define OD_GS_RASTERIZER_H

// The software rasteriser behind the bitmap device: flat and Gouraud
// triangles, lines, points and even-odd polygons into an ARGB32 image with a
// float depth buffer.
//
// Device coordinates: x right, y down, pixel centres at i+0.5; z is depth,
// smaller is nearer. Lines and points win depth ties against triangles (a
// small bias, plus the face's depth slope over the half pixel a line pixel
// may lie off the line), so edges drawn over their own faces show. Colours with alpha
// below 255 blend over what is there and do not write depth. Non-finite
// coordinates are ignored; huge ones are clipped.
#include <QImage>

#include <functional>
#include <QRgb>

#include <vector>

#include "OdGePoint3d.h"
#include "OdGsParallel.h"
#include "OdaCommon.h"

class OdGsRasterizer
{
public:
  OdGsRasterizer(int width = 0, int height = 0);

  void resize(int width, int height);            // clears
  int width() const;
  int height() const;
  void clear(QRgb background);                   // colour; depth to +infinity
  void setDepthTest(bool on);                    // default on; off also leaves depth unwritten
  bool depthTest() const { return m_depthTest; }

  void drawLine(const OdGePoint3d& a, const OdGePoint3d& b, QRgb color, double widthPx = 1.0);
  void drawPolyline(const OdGePoint3d* pts, int n, QRgb color, double widthPx = 1.0, bool closed = false);
  void drawPoint(const OdGePoint3d& p, QRgb color, double sizePx = 1.0);
  void drawTriangle(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, QRgb color);
  // Gouraud: colours interpolated across the triangle.
  void drawTriangle(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, QRgb ca, QRgb cb, QRgb cc);
  // Many triangles sharing vertices: indices 3 per triangle; one colour per
  // triangle (faceColors) or per vertex (vertexColors), one of them non-null.
  // Triangles with an index outside [0, nVerts) are skipped.
  void drawTriangles(const OdGePoint3d* verts, int nVerts, const OdInt32* indices, int nTriangles,
                     const QRgb* faceColors, const QRgb* vertexColors);
  void fillPolygon(const OdGePoint3d* pts, int n, QRgb color);   // even-odd, flat depth-interpolated

  // Threads drawTriangles may use on large batches (bands of rows; the image
  // is the same as on one). 0: one per processor; at most 8; default 0.
  void setThreadCount(int n);
  int threadCount() const;
  // Threads started so far besides the caller's (they live with the rasteriser).
  int startedThreads() const { return m_pool.workerCount(); }
  // Runs work(begin, end) over [0, n) in parts on the rasteriser's threads
  // (on the calling thread alone for small n); work must not throw.
  void forEachPart(size_t n, const std::function<void(size_t, size_t)>& work) const;

  const QImage& image() const;                   // QImage::Format_ARGB32
  QImage& image();

  // Depth at pixel (x, y); +infinity where nothing was drawn or out of range.
  float depthAt(int x, int y) const;
  // How far lines and points may lie behind what is drawn and still show:
  // the larger of relative * |z| and absolute (defaults 1e-5 and 1e-5), plus
  // the face's depth slope times how far the pixel lies off the line.
  void setLineDepthBias(double relative, double absolute);

  // Sizes are clamped to [0, kMaxSize] in each direction.
  static constexpr int kMaxSize = 1 << 20;

private:
  struct Surface;
  struct FixedVertex { OdInt32 x, y; float z; OdUInt32 state; };
  Surface surface();
  // reach > 0: part of a wide line, tested as lines are.
  void triangle(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c,
                QRgb ca, QRgb cb, QRgb cc, float bias, float reach);
  void segment(const OdGePoint3d& a, const OdGePoint3d& b, QRgb color, double widthPx);
  void fillRect(double x0, double y0, double x1, double y1, double z, QRgb color, float reach);
  float lineBias(double z) const;

  QImage m_image;
  QImage m_spare;  // the frame before, while someone else may still hold it
  std::vector<float> m_depth;
  std::vector<float> m_slope; // of the face that wrote the pixel; meaningful where depth is finite
  int m_width = 0;
  int m_height = 0;
  bool m_depthTest = true;
  int m_threads = 1;
  QRgb m_background = 0xff000000u;
  double m_biasRelative = 1e-5;
  double m_biasAbsolute = 1e-5;
  std::vector<FixedVertex> m_fixed;          // drawTriangles scratch, kept between calls
  std::vector<std::vector<OdInt32>> m_bins;  // triangles per (chunk, band) of a threaded batch
  OdGsThreadPoolHolder m_pool;               // the threads, kept from frame to frame
};

#endif // OD_GS_RASTERIZER_H
