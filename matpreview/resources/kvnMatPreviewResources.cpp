// Makes the preview server's resources into the given folder: the ball (a
// pedestal, an inner core and the outer ball) and the floor as meshes in the
// server's strict OBJ subset, the floor tiles, the sky with a sun (OpenEXR,
// when the build has it), the fire colour and alpha and the water normal.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTextStream>

#include <cmath>
#include <cstdio>

#ifdef KVN_PVR_HAVE_OPENEXR
#include <ImfRgbaFile.h>
#endif

namespace
{
constexpr double kPi = 3.14159265358979;

// Collects one mesh as OBJ text. Each vertex writes one v, one vt and one vn line, so the three
// lists grow in step and a single number serves all three indices of a face corner.
struct Obj
{
  QString text;
  int vertices = 0;
  // One vertex: position, texture coordinate, normal; returns its 1-based index.
  int vertex(double x, double y, double z, double u, double v, double nx, double ny, double nz)
  {
    // The texture coordinate gets a third number, 0, because the server's reader demands three.
    // Six fixed decimals keep exponents out of the text.
    text += QStringLiteral("v %1 %2 %3\nvt %4 %5 0\nvn %6 %7 %8\n")
              .arg(x, 0, 'f', 6).arg(y, 0, 'f', 6).arg(z, 0, 'f', 6)
              .arg(u, 0, 'f', 6).arg(v, 0, 'f', 6)
              .arg(nx, 0, 'f', 6).arg(ny, 0, 'f', 6).arg(nz, 0, 'f', 6);
    return ++vertices;
  }
  void face(int a, int b, int c)
  {
    text += QStringLiteral("f %1/%1/%1 %2/%2/%2 %3/%3/%3\n").arg(a).arg(b).arg(c);
  }
  bool save(const QString& path) const
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return false;
    file.write(QStringLiteral("# kvnMatPreviewServer preview mesh\n").toUtf8());
    file.write(text.toUtf8());
    return file.error() == QFileDevice::NoError;
  }
};

// The ball's middle and size (Z up, the camera looks at it from -Y above).
constexpr double kCx = 0.025, kCy = -0.11, kCz = 0.18, kRadius = 0.15;

// A grid of rings + 1 rows from the top pole to the bottom one, with segments + 1 points in each.
// The last column repeats the first one's positions with another texture coordinate, so the
// texture does not run backwards across the seam. With 24 rings and 48 segments that makes 25 x 49
// = 1225 vertices and 2 x 48 x 23 = 2208 triangles.
Obj sphere(double radius, int rings, int segments)
{
  Obj obj;
  std::vector<int> index;
  for (int r = 0; r <= rings; ++r)
    for (int s = 0; s <= segments; ++s)
    {
      const double theta = kPi * r / rings, phi = 2 * kPi * s / segments;
      const double nx = std::sin(theta) * std::cos(phi), ny = std::sin(theta) * std::sin(phi), nz = std::cos(theta);
      // The first texture coordinate runs from 0 to 2, so a repeating picture goes round the ball
      // twice. The second is 1 at the top and 0 at the bottom.
      index.push_back(obj.vertex(kCx + radius * nx, kCy + radius * ny, kCz + radius * nz, 2.0 * s / segments,
                                 1.0 - double(r) / rings, nx, ny, nz));
    }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s)
    {
      // a and b lie in the same column, b one row lower. Rows are stored one after the other, so a
      // + 1 and b + 1 are their neighbours in the next column.
      const int a = index[size_t(r * (segments + 1) + s)], b = index[size_t((r + 1) * (segments + 1) + s)];
      // A row at a pole is a single point. The triangle with two corners there would have no area,
      // so the first and the last ring get one triangle per segment instead of two.
      if (r > 0)
        obj.face(a, b, a + 1);
      if (r + 1 < rings)
        obj.face(a + 1, b, b + 1);
    }
  return obj;
}

// The pedestal: a short cylinder under the ball, with its top.
Obj pedestal()
{
  Obj obj;
  const int segments = 48;
  // The top lies at 0.18 - 0.15 + 0.02 = 0.05 while the ball reaches down to 0.03, so the ball
  // sinks 0.02 into the pedestal and no gap shows.
  const double radius = 0.09, top = kCz - kRadius + 0.02;
  for (int s = 0; s < segments; ++s)
  {
    const double a0 = 2 * kPi * s / segments, a1 = 2 * kPi * (s + 1) / segments;
    const double x0 = std::cos(a0), y0 = std::sin(a0), x1 = std::cos(a1), y1 = std::sin(a1);
    // Each segment brings its own seven vertices. The side's normals point outwards and the top's
    // point up, so the rim needs separate vertices to stay a sharp edge.
    const int p = obj.vertex(kCx + radius * x0, kCy + radius * y0, 0, double(s) / segments, 0, x0, y0, 0);
    const int q = obj.vertex(kCx + radius * x1, kCy + radius * y1, 0, double(s + 1) / segments, 0, x1, y1, 0);
    const int r = obj.vertex(kCx + radius * x1, kCy + radius * y1, top, double(s + 1) / segments, 1, x1, y1, 0);
    const int t = obj.vertex(kCx + radius * x0, kCy + radius * y0, top, double(s) / segments, 1, x0, y0, 0);
    // The corners run counter-clockwise seen from outside, as they do on the ball and, seen from
    // above, on the floor.
    obj.face(p, q, r);
    obj.face(p, r, t);
    const int c = obj.vertex(kCx, kCy, top, 0.5, 0.5, 0, 0, 1);
    const int u = obj.vertex(kCx + radius * x0, kCy + radius * y0, top, 0.5 + x0 / 2, 0.5 + y0 / 2, 0, 0, 1);
    const int v = obj.vertex(kCx + radius * x1, kCy + radius * y1, top, 0.5 + x1 / 2, 0.5 + y1 / 2, 0, 0, 1);
    obj.face(c, u, v);
  }
  return obj;
}

Obj floorPlane()
{
  Obj obj;
  // The floor is 6 units wide and repeats its picture 12 times, once every 0.5 units. The picture
  // holds two tiles each way, so one tile measures 0.25.
  const double half = 3, tiles = 12;
  const int a = obj.vertex(-half, -half, 0, 0, 0, 0, 0, 1);
  const int b = obj.vertex(half, -half, 0, tiles, 0, 0, 0, 1);
  const int c = obj.vertex(half, half, 0, tiles, tiles, 0, 0, 1);
  const int d = obj.vertex(-half, half, 0, 0, tiles, 0, 0, 1);
  obj.face(a, b, c);
  obj.face(a, c, d);
  return obj;
}

QImage floorTiles()
{
  QImage image(256, 256, QImage::Format_RGB32);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
    {
      // The joint is the first 3 pixels of each 128-pixel tile, in both directions.
      const bool joint = x % 128 < 3 || y % 128 < 3;
      const bool dark = ((x / 128) + (y / 128)) % 2 == 1;
      // Three sines times 4 stay within 12 either way, so the grey below lies between 138 and 197
      // and cannot leave the byte range.
      const int grain = int((std::sin(x * 0.37) + std::sin(y * 0.53) + std::sin((x + y) * 0.11)) * 4);
      // The grain belongs to the tiles alone; the joints are an even 70.
      const int v = joint ? 70 : (dark ? 150 : 185) + grain;
      image.setPixel(x, y, qRgb(v, v, int(v * 0.95)));
    }
  return image;
}

// Flames rising from the bottom: colour and alpha.
void fire(QImage& colour, QImage& alpha)
{
  const int w = 128, h = 256;
  colour = QImage(w, h, QImage::Format_RGB32);
  alpha = QImage(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
    {
      const double u = (x + 0.5) / w - 0.5, v = 1.0 - (y + 0.5) / h; // v: 0 at the bottom
      // The flame narrows towards the top, and the sine moves its edge by up to 15 percent.
      const double width = 0.45 * (1 - v) * (1 + 0.15 * std::sin(v * 18 + u * 6));
      // 1 on the middle line, 0 at the edge and beyond. In the topmost row the width falls below
      // 0.001, and the lower limit keeps the division from blowing up.
      const double inside = std::clamp(1 - std::fabs(u) / std::max(width, 1e-3), 0.0, 1.0);
      const double heat = std::clamp(inside * (1.2 - v), 0.0, 1.0);
      // Red stays full, while green climbs from 80 to 255 with the heat, so the colour goes from
      // red to yellow.
      colour.setPixel(x, y, qRgb(255, int(80 + 175 * heat), int(30 * heat * heat)));
      // On the middle line at half height this is 1.6 x 0.6 = 0.96, stored as 244.
      const int a = int(255 * std::clamp(inside * 1.6 * (1 - v * 0.8), 0.0, 1.0));
      alpha.setPixel(x, y, qRgb(a, a, a));
    }
}

QImage waterNormal()
{
  const int n = 256;
  QImage image(n, n, QImage::Format_RGB32);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
    {
      const double u = 2 * kPi * x / n, v = 2 * kPi * y / n;
      // u and v enter with whole-number factors, so the waves close at the picture's edges and it
      // can be tiled without a seam.
      const double dx = 0.25 * std::cos(u * 3 + v) + 0.15 * std::cos(u * 7 - v * 2);
      const double dy = 0.25 * std::cos(v * 4 - u) + 0.15 * std::sin(v * 6 + u * 3);
      const double len = std::sqrt(dx * dx + dy * dy + 1);
      // Each component goes from -1..1 to 0..255, so a slope of 0 is stored as 127. The third
      // component is positive, which keeps blue in the upper half.
      image.setPixel(x, y, qRgb(int((dx / len * 0.5 + 0.5) * 255), int((dy / len * 0.5 + 0.5) * 255),
                                int((1 / len * 0.5 + 0.5) * 255)));
    }
  return image;
}

#ifdef KVN_PVR_HAVE_OPENEXR
// A latitude-longitude sky, Y up: blue above, pale at the horizon, a warm ground, a sun.
bool writeSky(const QString& path)
{
  const int w = 512, h = 256;
  std::vector<Imf::Rgba> pixels(size_t(w) * h);
  const double sunTheta = 0.85, sunPhi = 2.2; // from the zenith, around the axis
  // The sun's direction uses the formula of the pixel directions below; both must change together
  // or the sun moves in the picture.
  const double sx = std::sin(sunTheta) * std::sin(sunPhi), sy = std::cos(sunTheta),
               sz = -std::sin(sunTheta) * std::cos(sunPhi);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
    {
      const double theta = kPi * (y + 0.5) / h, phi = 2 * kPi * ((x + 0.5) / w - 0.5);
      const double dx = std::sin(theta) * std::sin(phi), dy = std::cos(theta), dz = -std::sin(theta) * std::cos(phi);
      double r, g, b;
      if (dy >= 0)
      {
        // 0 at the zenith and 1 at the horizon; the cube keeps the pale band low in the sky.
        const double t = std::pow(1 - dy, 3);
        r = 0.25 + 0.75 * t;
        g = 0.45 + 0.5 * t;
        b = 0.95 + 0.05 * t;
      }
      else
      {
        r = 0.32;
        g = 0.28;
        b = 0.24;
      }
      // Both directions have length 1, so this is the cosine of the angle between them. Above
      // 0.9995, within about 1.8 degrees, lies the sun's disc; the glow reaches out to about 8
      // degrees.
      const double toSun = dx * sx + dy * sy + dz * sz;
      if (toSun > 0.9995)
        r = g = b = 60;
      else if (toSun > 0.99)
      {
        // The fraction runs from 0 at 0.99 to 1 at 0.9995, so the glow starts without a visible
        // edge.
        r += 1.5 * (toSun - 0.99) / 0.0095;
        g += 1.3 * (toSun - 0.99) / 0.0095;
        b += 1.0 * (toSun - 0.99) / 0.0095;
      }
      pixels[size_t(y) * w + x] = Imf::Rgba(float(r), float(g), float(b), 1.0f);
    }
  // OpenEXR reports failures by throwing; here they become the false that main expects.
  try
  {
    Imf::RgbaOutputFile file(path.toLocal8Bit().constData(), w, h, Imf::WRITE_RGBA);
    // The strides count pixels, not bytes: 1 to the next column, w to the next row.
    file.setFrameBuffer(pixels.data(), 1, size_t(w));
    file.writePixels(h);
    return true;
  }
  catch (...)
  {
    return false;
  }
}
#endif
} // namespace

int main(int argc, char** argv)
{
  if (argc < 2)
  {
    std::fprintf(stderr, "usage: kvnMatPreviewResources <resources folder>\n");
    return 2;
  }
  const QDir root(QString::fromLocal8Bit(argv[1]));
  // Opening a file for writing creates no folders, so they have to exist before the first save.
  for (const char* folder : {"Meshes", "Textures/resources", "Textures/Generic/Water"})
    root.mkpath(QLatin1String(folder));
  // The chain stops at the first file that fails, and ok carries that failure through the later
  // steps, which then write nothing.
  bool ok = pedestal().save(root.filePath("Meshes/matball_base.obj")) &&
            sphere(kRadius * 0.55, 24, 48).save(root.filePath("Meshes/matball_inner.obj")) &&
            sphere(kRadius, 48, 96).save(root.filePath("Meshes/matball_outer.obj")) &&
            floorPlane().save(root.filePath("Meshes/matball_floor.obj"));
  ok = ok && floorTiles().save(root.filePath("Textures/amd.png"), "PNG");
  QImage colour, alpha;
  fire(colour, alpha);
  ok = ok && colour.save(root.filePath("Textures/resources/bigfire_single_color.png"), "PNG") &&
       alpha.save(root.filePath("Textures/resources/bigfire_single_alpha.png"), "PNG");
  // TGA and EXR only where the build machine can write them.
  if (QImageWriter::supportedImageFormats().contains("tga"))
    ok = ok && waterNormal().save(root.filePath("Textures/Generic/Water/T_Water_Normal.tga"), "TGA");
  else
    std::fprintf(stderr, "kvnMatPreviewResources: no TGA writer, the water normal is left out\n");
#ifdef KVN_PVR_HAVE_OPENEXR
  ok = ok && writeSky(root.filePath("Textures/envLightImage.exr"));
#else
  std::fprintf(stderr, "kvnMatPreviewResources: built without OpenEXR, the sky image is left out\n");
#endif
  if (!ok)
  {
    std::fprintf(stderr, "kvnMatPreviewResources: could not write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
