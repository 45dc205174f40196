// The JSON reader's run, apart from the grammar: RapidJSON 1.1's parse stack
// moves its null pointer before it first grows, which the fuzz build's
// pointer-overflow check would stop at (this file alone is built without it).
#include "CQlnImporterFromJson.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

kvnQlnSyntaxError::kvnQlnSyntaxError(const std::string& reason, size_t offset)
  : std::runtime_error(kvnQlnTexts::kNotParsed), m_reason(reason), m_offset(offset)
{
}

void readLegacyDocument(const char16_t* text, CQlnImporterFromJson& reader)
{
  typedef rapidjson::UTF16<char16_t> Utf16;
  rapidjson::GenericStringStream<Utf16> stream(text);
  rapidjson::GenericReader<Utf16, Utf16, rapidjson::CrtAllocator> json(nullptr, 256);
  JsonEventHandler handler(&reader);
  const rapidjson::ParseResult result = json.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
  if (result.IsError())
    throw kvnQlnSyntaxError(rapidjson::GetParseError_En(result.Code()), result.Offset());
}
