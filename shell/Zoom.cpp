// The zoom of the windows: the designed layouts scaled by the percentage chosen in cmbScale,
// always from the layouts recorded at creation, so that 100 % brings the design back exactly.
#include <charconv>

#include "common/BytetuneCmnLayout.h"
#include "common/BytetuneCmnText.h"
#include "help/browse.h"
#include "perform/Perform.h"
#include "platform/error/Error.h"
#include "shell/Bytetune_01.h"

namespace {

// The percentage of a zoom entry such as " 150 %".
int ZoomPercent(const text::String& entry) {
  const text::String word = BytetuneCmn::FirstWord(text::Trim(entry), 1);
  int percent = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), percent);
  if (ec != std::errc() || end != word.data() + word.size())
    throw platform::Error("'"_sj + word + "' は整数ではありません。"_sj);
  return percent;
}

}  // namespace

long double TfmBytetune_01::ZoomFactor() const { return ZoomPercent(cmbScale->Text()) / 100.0L; }

void TfmBytetune_01::ApplyZoom() {
  const long double factor = ZoomFactor();
  // The browse window exists from the program's start on; a main window made on its own
  // zooms alone.
  if (Fm_Browse) Fm_Browse->Zoom(factor);
  if (Fm_Perform) Fm_Perform->Zoom(factor);
  BytetuneCmn::ScaleLayout(*this, FormLayout, factor, [this](ui::Component* s) { FormResize(s); });
}

void TfmBytetune_01::cmbScaleClick(ui::Component* /*Sender*/) { ApplyZoom(); }

void TfmBytetune_01::mnResizeClick(ui::Component* /*Sender*/) {
  if (ui::Application::MessageBox("ウィンドウをインストール時の大きさに戻します。"_sj, "確認"_sj, ui::MB_OKCANCEL) ==
      ui::IDCANCEL)
    return;
  cmbScale->SetItemIndex(DefaultZoomIndex);
  ApplyZoom();
  BytetuneCmn::CenterForm(*this);
}
