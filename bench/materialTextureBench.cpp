// Decoding a 4096 by 4096 16-bit TGA texture, uncompressed and run-length
// encoded, with the reader that converts material textures (every bound
// check in place), against a plain loop that reads the same file and
// expands the same pixel bytes into the same image without any check.
//   build/bench/materialTextureBench
// Target: the reader at most 2 x the plain loop, for both encodings.
#include "TargaImage.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "kvnBenchCheck.h"

namespace
{
const int kSize = 4096;

QByteArray header(quint8 type)
{
  QByteArray b(18, '\0');
  b[2] = char(type);
  b[12] = char(kSize & 0xff);
  b[13] = char(kSize >> 8);
  b[14] = char(kSize & 0xff);
  b[15] = char(kSize >> 8);
  b[16] = 16;
  return b;
}

quint16 texel(int i)
{
  return quint16((i * 2654435761u) >> 17) & 0x7fff;
}

// Rows of varied pixels, uncompressed.
QByteArray plainFile()
{
  QByteArray b = header(2);
  QByteArray pixels(kSize * kSize * 2, Qt::Uninitialized);
  quint16* p = reinterpret_cast<quint16*>(pixels.data());
  for (int i = 0; i < kSize * kSize; ++i)
    p[i] = texel(i / 3);
  return b + pixels;
}

// Runs and raw packets in turn, of lengths that cross the row ends.
QByteArray rleFile()
{
  QByteArray b = header(10);
  b.reserve(kSize * kSize * 2);
  int left = kSize * kSize, i = 0;
  while (left > 0)
  {
    const int count = std::min(left, 1 + (i * 37) % 128);
    if (i % 2)
    {
      b.append(char(0x80 | (count - 1)));
      const quint16 v = texel(i);
      b.append(reinterpret_cast<const char*>(&v), 2);
    }
    else
    {
      b.append(char(count - 1));
      for (int k = 0; k < count; ++k)
      {
        const quint16 v = texel(i + k);
        b.append(reinterpret_cast<const char*>(&v), 2);
      }
    }
    left -= count;
    ++i;
  }
  return b;
}

struct Files
{
  QTemporaryDir dir;
  QString plain, rle;
  Files()
  {
    plain = dir.filePath(QStringLiteral("plain.tga"));
    rle = dir.filePath(QStringLiteral("rle.tga"));
    for (const auto& [path, bytes] : {std::make_pair(plain, plainFile()), std::make_pair(rle, rleFile())})
    {
      QFile file(path);
      if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
    }
  }
};

Files& files()
{
  static Files f;
  return f;
}

// The peer: the same file read and expanded bottom-up into the same image, unchecked.
QImage plainLoop(const QString& path, bool rle)
{
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  const QByteArray bytes = file.readAll();
  QImage image(kSize, kSize, QImage::Format_RGB555);
  const uchar* in = reinterpret_cast<const uchar*>(bytes.constData()) + 18;
  if (!rle)
  {
    for (int r = 0; r < kSize; ++r)
      std::memcpy(image.scanLine(kSize - 1 - r), in + qint64(r) * kSize * 2, kSize * 2);
    return image;
  }
  int r = 0, c = 0;
  quint16* row = reinterpret_cast<quint16*>(image.scanLine(kSize - 1));
  for (qint64 left = qint64(kSize) * kSize; left > 0;)
  {
    const uchar h = *in++;
    int count = (h & 127) + 1;
    left -= count;
    const bool run = h & 0x80;
    quint16 v;
    std::memcpy(&v, in, 2);
    while (count-- > 0)
    {
      if (run)
        row[c] = v;
      else
      {
        std::memcpy(&row[c], in, 2);
        in += 2;
      }
      if (++c == kSize && ++r < kSize)
      {
        c = 0;
        row = reinterpret_cast<quint16*>(image.scanLine(kSize - 1 - r));
      }
    }
    if (run)
      in += 2;
  }
  return image;
}

// The image the files were written from, top row first: the texels in the
// order the file holds them, bottom row first.
QImage writtenImage(bool rle)
{
  std::vector<quint16> texels;
  texels.reserve(size_t(kSize) * kSize);
  if (!rle)
    for (int i = 0; i < kSize * kSize; ++i)
      texels.push_back(texel(i / 3));
  else
    for (int left = kSize * kSize, i = 0; left > 0; ++i)
    {
      const int count = std::min(left, 1 + (i * 37) % 128);
      for (int k = 0; k < count; ++k)
        texels.push_back(texel(i % 2 ? i : i + k));
      left -= count;
    }
  QImage image(kSize, kSize, QImage::Format_RGB555);
  for (int r = 0; r < kSize; ++r)
    std::memcpy(image.scanLine(kSize - 1 - r), texels.data() + size_t(r) * kSize, kSize * 2);
  return image;
}

void expectWrittenImage(benchmark::State& state, const QImage& image, bool rle)
{
  kvnBenchCheck(state, !image.isNull() && image.size() == QSize(kSize, kSize), "the image is not 4096 by 4096");
  kvnBenchCheck(state, image.convertToFormat(QImage::Format_RGB555) == writtenImage(rle),
                "the image's pixels are not the file's");
}

// Each round loads the image; the last round's image is kept, outside the
// timing, for the check.
template <class Load>
void loadsTimed(benchmark::State& state, Load load)
{
  QImage last;
  long long round = 0;
  for (auto _ : state)
  {
    QImage image = load();
    benchmark::DoNotOptimize(image.constBits());
    if (++round == (long long)state.max_iterations)
    {
      state.PauseTiming();
      last = image;
      state.ResumeTiming();
    }
  }
  expectWrittenImage(state, last, state.range(0));
}

void BM_LoadTgaFile(benchmark::State& state)
{
  const QByteArray path = (state.range(0) ? files().rle : files().plain).toUtf8();
  loadsTimed(state, [&state, &path] {
    bool ok = false;
    int channels = 0;
    QImage image = loadTgaFile(path.constData(), ok, channels);
    if (image.isNull())
      state.SkipWithError("no image");
    return image;
  });
}

void BM_PlainLoop(benchmark::State& state)
{
  const QString path = state.range(0) ? files().rle : files().plain;
  loadsTimed(state, [&state, &path] { return plainLoop(path, state.range(0)); });
}
} // namespace

BENCHMARK(BM_LoadTgaFile)->Arg(0)->Arg(1)->ArgName("rle")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoop)->Arg(0)->Arg(1)->ArgName("rle")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // The two images agree before anything is timed.
  for (bool rle : {false, true})
  {
    bool ok = false;
    int channels = 0;
    const QString path = rle ? files().rle : files().plain;
    if (loadTgaFile(path.toUtf8().constData(), ok, channels) != plainLoop(path, rle))
    {
      fprintf(stderr, "the reader and the plain loop disagree (%s)\n", rle ? "run-length" : "uncompressed");
      return 1;
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
