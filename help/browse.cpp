#include "help/browse.h"

#include <algorithm>

#include "common/BytetuneCmnLayout.h"

TFm_Browse* Fm_Browse = nullptr;

namespace help {

text::String HelpEntryCaption(const text::String& caption) {
  // "&" (0x26) is never the trail byte of a double-byte character, so a byte search finds it.
  const std::size_t amp = caption.find('&');
  if (amp == text::String::npos) return " " + caption;
  // The start of the character just before the "&", found by walking the characters from the
  // front, so that a double-byte bracket goes whole.
  std::size_t previous = 0;
  for (std::size_t i = 0; i < amp;) {
    previous = i;
    i += text::IsLeadByte(static_cast<unsigned char>(caption[i])) ? 2 : 1;
  }
  return " " + text::Trim(std::string_view(caption).substr(0, previous));
}

}  // namespace help

TFm_Browse::TFm_Browse() : ui::Form("Fm_Browse") {
  SetColor(ui::colors::Silver);
  SetFont(ui::DesignFont(ui::GothicFace(), -15));
  CreateControls();
  CreateMenus();
  ConnectEvents();
  CreateKeys();
}

TFm_Browse::~TFm_Browse() {
  if (Fm_Browse == this) Fm_Browse = nullptr;
}

void TFm_Browse::CreateControls() {
  pnlHed = Make<ui::Panel>("pnlHed", nullptr);
  pnlHed->SetHeight(49);
  pnlHed->SetAlign(ui::Alignment::Top);

  Btn_Wide = Make<ui::Button>("Btn_Wide", pnlHed);
  Btn_Wide->SetBounds(8, 16, 37, 22);
  Btn_Wide->SetCaption("⇔"_sj);
  Btn_Wide->SetFont(ui::DesignFont(ui::MinchoFace(), -13, ui::colors::Blue));

  cmbBrowseList = Make<ui::ComboBox>("cmbBrowseList", pnlHed);
  cmbBrowseList->SetBounds(50, 16, 393, 23);
  cmbBrowseList->SetColor(ui::colors::White);
  cmbBrowseList->SetDropDownCount(15);
  cmbBrowseList->SetFont(ui::DesignFont(ui::MinchoFace(), -15));

  pnlRichEdit = Make<ui::Panel>("pnlRichEdit", nullptr);
  pnlRichEdit->SetAlign(ui::Alignment::Client);

  // An editable plain-text view: the user may type into a help text; it lasts until the next one.
  RichEdit1 = Make<ui::TextView>("RichEdit1", pnlRichEdit);
  RichEdit1->SetReadOnly(false);
  RichEdit1->SetAlign(ui::Alignment::Client);
  RichEdit1->SetColor(ui::colors::BtnFace);
}

void TFm_Browse::CreateMenus() {
  MainMenu1 = Make<ui::MainMenu>("MainMenu1");
  File1 = Make<ui::MenuItem>("File1", *MainMenu1);
  File1->SetCaption("File(&F)"_sj);
  Exit1 = Make<ui::MenuItem>("Exit1", *File1);
  Exit1->SetCaption("終了(&X)"_sj);
  SetMenu(MainMenu1);
}

void TFm_Browse::ConnectEvents() {
  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnClose = [this](ui::Component* s, ui::CloseAction& a) { FormClose(s, a); };
  OnResize = [this](ui::Component* s) { FormResize(s); };
  Exit1->OnClick = [this](ui::Component* s) { Exit1Click(s); };
  Btn_Wide->OnClick = [this](ui::Component* s) { Btn_WideClick(s); };
  cmbBrowseList->OnClick = [this](ui::Component* s) { cmbBrowseListClick(s); };
}

void TFm_Browse::CreateKeys() {
  keyClose = Make<ui::ShortcutKey>("keyClose", std::initializer_list<std::string_view>{"Escape", "Ctrl+W"});
  keyClose->OnKey = [this](ui::Component*) { Exit1->Click(); };
  Exit1->SetShownKey("Ctrl+W");
}

void TFm_Browse::FormCreate(ui::Component* /*Sender*/) {
  SetWindowState(ui::WindowState::Normal);
  BytetuneCmn::SizeFormToScreen(*this, 2.0L / 3.0L);
  InitialWidth = Width();
  BytetuneCmn::RecordLayout(*this, FormLayout);
  cmbBrowseList->Clear();
}

void TFm_Browse::FormClose(ui::Component* /*Sender*/, ui::CloseAction& Action) {
  // Closing only hides: the text and the list stay for the next Help item.
  Action = ui::CloseAction::Hide;
}

void TFm_Browse::FormResize(ui::Component* /*Sender*/) {}

void TFm_Browse::Zoom(long double factor) {
  BytetuneCmn::ScaleLayout(*this, FormLayout, factor, [this](ui::Component* s) { FormResize(s); });
  BytetuneCmn::SizeFormToScreen(*this, 2.0L / 3.0L);
}

void TFm_Browse::Exit1Click(ui::Component* /*Sender*/) { Hide(); }

void TFm_Browse::Btn_WideClick(ui::Component* /*Sender*/) {
  // The click counter lives in the button's Tag; the widths are read from the controls now,
  // so that they follow the zoom.
  Btn_Wide->SetTag(Btn_Wide->Tag() + 1);
  switch (Btn_Wide->Tag() % 3) {
    case 1:  // just wide enough for the header row
      SetWidth(BytetuneCmn::Trunc(Btn_Wide->Width() * 0.5L) + cmbBrowseList->Left() + cmbBrowseList->Width());
      break;
    case 2:
      SetWidth(BytetuneCmn::Trunc(cmbBrowseList->Width() * 0.7L));
      break;
    default:
      SetWidth(InitialWidth);
      break;
  }
}

void TFm_Browse::cmbBrowseListClick(ui::Component* /*Sender*/) {
  RichEdit1->SetFocus();
  const int index = cmbBrowseList->ItemIndex();
  if (index < 0 || index >= kHelpItemCapacity || !HelpItems[index]) return;
  // As if the user had chosen the item in the Help menu: its handler rebuilds the text and
  // shows it here, which selects the same entry again.
  HelpItems[index]->Click();
}

void TFm_Browse::AddHelpEntry(const ui::MainMenu* menu, const ui::MenuItem* top, ui::MenuItem* sub) {
  if (!menu || !top || menu->IndexOf(top) < 0 || top->IndexOf(sub) < 0) return;
  const int n = cmbBrowseList->Count();
  // Entries past the capacity of HelpItems would stand for no item; they are not added.
  if (n >= kHelpItemCapacity) return;
  HelpItems[n] = sub;
  cmbBrowseList->Add(help::HelpEntryCaption(sub->Caption()));
}

void TFm_Browse::SelectHelpEntry(const ui::MenuItem* item) {
  if (!item) {
    cmbBrowseList->Hide();
    return;
  }
  cmbBrowseList->SetItemIndex(-1);
  const int count = std::min(cmbBrowseList->Count(), kHelpItemCapacity);
  for (int i = 0; i < count; ++i) {
    if (HelpItems[i] == item) {
      cmbBrowseList->SetItemIndex(i);
      cmbBrowseList->Show();
      return;
    }
  }
  cmbBrowseList->Hide();
}

void TFm_Browse::ShowHelpText(const ui::MenuItem* item, const text::String& suffix, const text::String& text) {
  SelectHelpEntry(item);
  SetCaption("バイトチューン  "_sj + suffix);
  // A fresh text, shown from its first line; whatever was typed or scrolled before is gone.
  RichEdit1->Hide();
  RichEdit1->Clear();
  RichEdit1->SetText(text);
  RichEdit1->Show();
  Show();
  RichEdit1->SetFocus();
}
