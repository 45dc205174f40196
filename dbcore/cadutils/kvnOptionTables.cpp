#include "kvnOptionTables.h"

namespace kvn {
namespace utils {
namespace prop {

const char kCommandRepeaterScope[] = "kvn::utils::prop::CadBaseCommandRepeater_202206280926";

const CommandRepeaterOptions& commandRepeaterOptions()
{
  static const CommandRepeaterOptions s_options;
  return s_options;
}

} // namespace prop
} // namespace utils
} // namespace kvn
