// The resource file reader and the key script reader on any text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/toolkit/resource.h"
#include "frontend/toolkit/ui_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  frl_resources res;
  std::string error;
  if (frl_parse(text, &res, &error) == 0) {
    for (const frl_menu& m : res.menus) {
      frl_hot_letter(m.title);
      for (const frl_menu_item& it : m.items) frl_shown_text(it.text);
    }
  }
  std::string script(text.c_str());
  std::vector<uint16_t> words;
  key_script_parse(script.c_str(), &words, &error);
  text_to_cp437(script.c_str());
  return 0;
}
