/*
 * Builds the PDF bytes that the import tests read, without any file on disk. samplePdf paints its
 * page through Qt, whereas encryptedPdf puts the objects, the cross-reference table and the
 * trailer together itself and uses rc4 and MD5 for the keys. The import tests rely on the exact
 * coordinates of both pages.
 */
#ifndef OD_PDF_TEST_FILES_H
#define OD_PDF_TEST_FILES_H

// PDF files the tests make: a page drawn with QPdfWriter, and a page under
// the standard security handler (RC4, 40 bits) written by hand.
#include <QBuffer>
#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <utility>

namespace odPdfTest
{
// A page of 200 x 100 points: a line, a Bezier curve, a filled rectangle and a word.
inline QByteArray samplePdf(bool clipped = false)
{
  QByteArray bytes;
  {
    // The inner scope ends the painter, then the writer, then the buffer, in reverse order of
    // their declaration. The PDF is complete only after that, so the bytes are returned outside
    // it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dots per inch one painter unit is one point, so the coordinates below are page points
    // with y down.
    writer.setResolution(72);
    QPainter p(&writer);
    if (clipped)
      p.setClipRect(QRectF(0, 0, 50, 100));
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(10, 10), QPointF(90, 10));
    QPainterPath curve;
    curve.moveTo(10, 50);
    curve.cubicTo(30, 30, 60, 70, 90, 50);
    p.drawPath(curve);
    p.fillRect(QRectF(120, 20, 40, 30), QColor(255, 0, 0));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    p.setFont(font);
    p.drawText(QPointF(120, 80), QStringLiteral("Site"));
  }
  return bytes;
}

// The same document under the standard security handler, revision 2 (RC4, 40 bits).
inline QByteArray rc4(const QByteArray& key, const QByteArray& data)
{
  // The key shuffles the table, and the table then yields a byte stream that is XORed with the
  // data. The same call therefore encrypts and decrypts, and the length stays the same. The key
  // must not be empty, because its size is used as a divisor.
  unsigned char s[256];
  for (int i = 0; i < 256; ++i)
    s[i] = static_cast<unsigned char>(i);
  for (int i = 0, j = 0; i < 256; ++i)
  {
    j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 255;
    std::swap(s[i], s[j]);
  }
  QByteArray out(data.size(), 0);
  for (int n = 0, i = 0, j = 0; n < data.size(); ++n)
  {
    i = (i + 1) & 255;
    j = (j + s[i]) & 255;
    std::swap(s[i], s[j]);
    out[n] = static_cast<char>(data[n] ^ s[(s[i] + s[j]) & 255]);
  }
  return out;
}

inline QByteArray encryptedPdf(const QByteArray& userPassword)
{
  static const unsigned char kPad[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                         0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                         0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
  const QByteArray pad(reinterpret_cast<const char*>(kPad), 32);
  // Brings a password to exactly 32 bytes: "pw x" keeps its 4 bytes and takes the first 28 of the
  // pad, and an empty password becomes the pad itself.
  const auto padded = [&](const QByteArray& pw) { return (pw + pad).left(32); };
  const QByteArray id = QByteArray("0123456789abcdef");
  const QByteArray ownerKey = QCryptographicHash::hash(padded("owner"), QCryptographicHash::Md5).left(5);
  const QByteArray o = rc4(ownerKey, padded(userPassword));
  const qint32 perms = -4;
  QByteArray p(4, 0);
  for (int i = 0; i < 4; ++i)
    p[i] = char((perms >> (8 * i)) & 0xFF);
  // A reader repeats this hash from the file's own entries, so the order of the parts, the
  // low-byte-first permissions and the id must agree with what the dictionary and the trailer
  // state.
  const QByteArray key =
    QCryptographicHash::hash(padded(userPassword) + o + p + id, QCryptographicHash::Md5).left(5);
  const QByteArray u = rc4(key, pad);
  const auto objectKey = [&](int num) {
    // Five key bytes, three of the object number and two of the generation make 10 bytes in all,
    // which is also the length kept from the hash.
    QByteArray k = key;
    k.append(char(num & 0xFF)).append(char((num >> 8) & 0xFF)).append(char(0)).append(char(0)).append(char(0));
    return QCryptographicHash::hash(k, QCryptographicHash::Md5).left(10);
  };
  const QByteArray content = "2 w 10 90 m 90 90 l S";
  const QByteArray stream = rc4(objectKey(4), content);
  // The position in the list fixes the object number, starting at 1. The stream must stay fourth,
  // as its key was made for object 4, and the encryption dictionary fifth, as the trailer names
  // it.
  QList<QByteArray> objects = {
    "<< /Type /Catalog /Pages 2 0 R >>",
    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R >>",
    "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
    "<< /Filter /Standard /V 1 /R 2 /O <" + o.toHex() + "> /U <" + u.toHex() + "> /P " +
      QByteArray::number(perms) + " >>"};
  QByteArray pdf = "%PDF-1.4\n";
  QList<int> offsets;
  for (int i = 0; i < objects.size(); ++i)
  {
    offsets.append(pdf.size());
    pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const int xref = pdf.size();
  pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
  // Each entry must be 20 bytes long, with the offset padded to 10 digits. The first object
  // follows the 9 byte header line, so its offset is written as 0000000009.
  for (int off : offsets)
    pdf += QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
  pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R /Encrypt 5 0 R /ID [<" +
         id.toHex() + "> <" + id.toHex() + ">] >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
  return pdf;
}

} // namespace odPdfTest

#endif
