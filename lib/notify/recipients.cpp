/*
 * Converts between the recipient list text and Recipient values. ParseRecipients reads every
 * "R<digits>" child of the root. RecipientsXml writes the recipients that have a code, numbered
 * from R1. ChannelLetters brings Msg to the three channel letters that both directions share.
 */
#include "lib/notify/recipients.h"

#include <algorithm>

#include "lib/xml/xml.h"

namespace pxq::notify {
namespace {

// Accepts "R" followed by one or more digits and nothing else. "R9" passes, while "R", "Rx" and
// "X" do not.
bool IsRecipientElement(const std::string& name) {
  return name.size() > 1 && name[0] == 'R' &&
         std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::vector<Recipient> ParseRecipients(std::string_view text) {
  std::vector<Recipient> out;
  const xml::Document doc = xml::LoadXmlText(text);
  const xml::Node root = doc.Root();
  // A text that does not load as XML gives no root, and so an empty list.
  if (!root) return out;
  for (const xml::Node& element : root.ChildElements()) {
    if (!IsRecipientElement(element.Name())) continue;
    Recipient r;
    // An attribute the element lacks is read as an empty text.
    r.ID = xml::GetAttributeText(element, "ID");
    r.Name = xml::GetAttributeText(element, "Name");
    r.Mob = xml::GetAttributeText(element, "Mob");
    r.Mail = xml::GetAttributeText(element, "Mail");
    r.Type = xml::GetAttributeText(element, "Type");
    r.Msg = xml::GetAttributeText(element, "Msg");
    out.push_back(std::move(r));
  }
  return out;
}

std::string ChannelLetters(std::string_view msg) {
  // Position i of msg sets letter i only when it is 'Y', and characters past the third are
  // ignored. For example, "NY" gives "NYN" and "" gives "NNN".
  std::string letters = "NNN";
  for (size_t i = 0; i < letters.size() && i < msg.size(); ++i) {
    if (msg[i] == 'Y') letters[i] = 'Y';
  }
  return letters;
}

std::string RecipientsXml(const std::vector<Recipient>& recipients) {
  xml::Document doc = xml::CreateXmlDocument();
  xml::Node root = doc.AsNode().AppendElement("Root");
  int written = 0;
  for (const Recipient& r : recipients) {
    // Rows without a code are skipped without using up a number, so the written elements are R1,
    // R2 and so on with no gaps.
    if (r.ID.empty()) continue;
    xml::Node element = root.AppendElement("R" + std::to_string(++written));
    xml::SetAttributeText(element, "ID", r.ID);
    xml::SetAttributeText(element, "Name", r.Name);
    if (!r.Mob.empty()) xml::SetAttributeText(element, "Mob", r.Mob);
    if (!r.Mail.empty()) xml::SetAttributeText(element, "Mail", r.Mail);
    if (!r.Type.empty()) xml::SetAttributeText(element, "Type", r.Type);
    // ID, Name and Msg are written for every recipient; Mob, Mail and Type only when they are not
    // empty.
    xml::SetAttributeText(element, "Msg", ChannelLetters(r.Msg));
  }
  // A list with no written recipient becomes "N" instead of an empty root.
  if (written == 0) return std::string(kNoRecipients);
  return std::string(kRecipientXmlDeclaration) + root.Xml();
}

}  // namespace pxq::notify
