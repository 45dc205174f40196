#ifndef OD_PRC_TEST_SUPPORT_H
#define OD_PRC_TEST_SUPPORT_H

// The decoded 3D streams of every 3D annotation of a PDF file, read by qpdf,
// for the tests that read them back with the PRC reader.
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>

#include <string>
#include <vector>

inline std::vector<std::string> odPrcTestStreams(const std::string& pdfBytes)
{
  std::vector<std::string> streams;
  QPDF pdf;
  pdf.processMemoryFile("read.pdf", pdfBytes.data(), pdfBytes.size());
  for (QPDFObjectHandle page : pdf.getAllPages())
  {
    QPDFObjectHandle annots = page.getKey("/Annots");
    for (int i = 0; annots.isArray() && i < annots.getArrayNItems(); ++i)
      if (annots.getArrayItem(i).getKey("/Subtype").isNameAndEquals("/3D"))
      {
        std::shared_ptr<Buffer> data = annots.getArrayItem(i).getKey("/3DD").getStreamData(qpdf_dl_all);
        streams.emplace_back(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
      }
  }
  return streams;
}

#endif
