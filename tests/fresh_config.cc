// Every test program starts with a configuration directory of its own,
// made when it starts and removed when it ends. CTest runs each test case
// as a program of its own, so no case sees a profile another one wrote,
// and none ever touches the user's.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

class FreshConfig {
 public:
  FreshConfig() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ornix-config-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) abort();
    path_ = pattern;
    setenv("XDG_CONFIG_HOME", path_.c_str(), 1);
  }
  ~FreshConfig() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::string path_;
};

const FreshConfig freshConfig;

}  // namespace
