// The XML binding: each bound type has one binding object that fills a value
// of the type from a TinyXML element and writes a value into an element.
//
// - Leaves (int, unsigned, float, bool, std::string): the element's text.
// - Lists (std::vector<X>): one child element per item, named by the item
//   tag that X declares with kXmlListItemTag<X>, and the attribute "size".
// - Records: every other type. A record type declares its members once, in
//   document order, next to its struct:
//
//     void DeclareXmlMembers(MemberTiXmlBinding<TRECT>& b) {
//       b.Required("left", &TRECT::left);
//       b.Optional("top", &TRECT::top);
//       ...
//     }
//
//   and compares with a defaulted operator== (the writer leaves out an
//   optional nested record equal to a default-constructed one). Defaults are
//   the struct's member initialisers.
//
// Bindings are built on first use, are immutable afterwards and keep no
// state between calls, so reads and writes on different threads are safe.
#pragma once

#include <tinyxml.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "xmlbind/text_convert.h"

// ---- Shared pieces ----

// The tag words of a member, handed to the value binding of every read and
// write through it. Leaves and records ignore them; lists pass them on to
// their items. Only word 0 (the element name) is ever set.
struct XmlTagParams {
  const char* words[3] = {nullptr, nullptr, nullptr};
};

// Element names are compared without regard to ASCII letter case.
bool XmlTagEquals(const char* name, const char* tag);

// The text of a leaf element: its first child when that is a text node (a
// CDATA section included), otherwise the empty text.
const char* XmlLeafText(const TiXmlElement& element);
// Writes a leaf's text into an element. A text that would not read back as
// written as plain text (the reader drops blanks at its ends and in runs, and
// a text of blanks alone) is written as CDATA, which is read as it stands;
// one section per piece when the text holds "]]>", which ends a section.
void WriteXmlLeafText(TiXmlElement& element, const std::string& text);

// Nesting limit of record reads: a tree deeper than this fails to read rather
// than exhausting the stack. Parsed documents are held to it already.
constexpr int kMaxXmlNesting = 256;

// Counts one level of record nesting for as long as it lives.
class XmlNestingGuard {
 public:
  XmlNestingGuard();
  ~XmlNestingGuard();
  XmlNestingGuard(const XmlNestingGuard&) = delete;
  XmlNestingGuard& operator=(const XmlNestingGuard&) = delete;
  bool TooDeep() const { return tooDeep_; }

 private:
  bool tooDeep_;
};

// A diagnostic for data authors: while a report is alive on a thread, reads on
// that thread note the first element that no member consumed (an element out
// of order, unknown, duplicated or left over, or one that failed to read).
class XmlUnreadElementReport {
 public:
  XmlUnreadElementReport();
  ~XmlUnreadElementReport();
  XmlUnreadElementReport(const XmlUnreadElementReport&) = delete;
  XmlUnreadElementReport& operator=(const XmlUnreadElementReport&) = delete;

  const TiXmlElement* FirstUnread() const { return first_; }
  // "name" (line N): for the log; empty when every element was read.
  std::string Describe() const;
  // The first required member that a record read did not find where it
  // belongs (absent, out of order, or its content failed), as
  // "tag" in "record" (line N); empty when none was missing.
  std::string DescribeMissing() const;

 private:
  friend void NoteUnreadXmlElement(const TiXmlElement& element);
  friend void NoteMissingXmlMember(const TiXmlElement& record, const char* tag);
  XmlUnreadElementReport* previous_;
  const TiXmlElement* first_ = nullptr;
  const TiXmlElement* missingIn_ = nullptr;
  const char* missingTag_ = nullptr;
};

void NoteUnreadXmlElement(const TiXmlElement& element);
// Notes a required member that the record element lacks; the innermost
// record that failed is noted first and kept.
void NoteMissingXmlMember(const TiXmlElement& record, const char* tag);

// ---- The abstract binding ----

template <class T>
class TiXmlBinding {
 public:
  virtual ~TiXmlBinding() = default;
  // Fills *value from the element; true when the value was read.
  virtual bool ReadFromElement(const TiXmlElement& element, T* value,
                               const XmlTagParams& params) const = 0;
  // Appends the value's content to the element; true when it was written.
  virtual bool WriteToElement(TiXmlElement& element, const T& value,
                              const XmlTagParams& params) const = 0;
};

template <class T>
class GenericTiXmlBinding;
template <class X, class L>
class StlContainerTiXmlBinding;
template <class T>
class MemberTiXmlBinding;

// Which binding a type has: leaf, list or record.
template <class T>
struct XmlBindingSelect {
  using type = MemberTiXmlBinding<T>;
};
template <>
struct XmlBindingSelect<int> {
  using type = GenericTiXmlBinding<int>;
};
template <>
struct XmlBindingSelect<unsigned> {
  using type = GenericTiXmlBinding<unsigned>;
};
template <>
struct XmlBindingSelect<float> {
  using type = GenericTiXmlBinding<float>;
};
template <>
struct XmlBindingSelect<bool> {
  using type = GenericTiXmlBinding<bool>;
};
template <>
struct XmlBindingSelect<std::string> {
  using type = GenericTiXmlBinding<std::string>;
};
template <class X>
struct XmlBindingSelect<std::vector<X>> {
  using type = StlContainerTiXmlBinding<X, std::vector<X>>;
};

template <class T>
inline constexpr bool kIsXmlLeaf = std::is_same_v<T, int> || std::is_same_v<T, unsigned> ||
                                   std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                                   std::is_same_v<T, std::string>;

template <class T>
struct IsXmlList : std::false_type {};
template <class X>
struct IsXmlList<std::vector<X>> : std::true_type {};

// The name of the item elements that a list of X writes. Every item type of a
// list declares it beside its own declaration, for example
//   template <> inline constexpr const char* kXmlListItemTag<TRECT> = "rect";
template <class X>
inline constexpr const char* kXmlListItemTag = nullptr;

// A list normally ends at its first item that fails to read: the item is
// kept and the list fails. An item type may instead have a failed item
// dropped and the reading go on with the next, for documents where one bad
// entry should not cost its neighbours:
//   template <> inline constexpr bool kXmlListSkipsFailedItems<THOObject> = true;
template <class X>
inline constexpr bool kXmlListSkipsFailedItems = false;

// The single binding object of T, built on first use and kept until exit.
template <class T>
typename XmlBindingSelect<T>::type& GetXmlBinding();

// ---- Default test and sample values ----

// True when an optional member holds the zero value of its kind and is
// therefore left out of a written record.
template <class M>
bool IsXmlDefault(const M& value) {
  if constexpr (std::is_same_v<M, float>) {
    return value == 0.0f;  // -0 counts, NaN does not
  } else if constexpr (std::is_arithmetic_v<M>) {
    return value == M{};
  } else if constexpr (std::is_same_v<M, std::string> || IsXmlList<M>::value) {
    return value.empty();
  } else {
    return value == M{};
  }
}

// Fills a value with non-zero content that survives a write and a read:
// the round-trip tests and the benchmark build their records with it.
// Lists get two items down to three levels of lists; self-nesting stops
// there.
template <class M>
void FillXmlSample(M* value, unsigned seed, int depth);

// ---- Records ----

constexpr uint32_t kXmlMemberOptional = 1u;

// One bound member of the record type T: an element name and a member.
template <class T>
class IMemberHolder {
 public:
  virtual ~IMemberHolder() = default;

  const char* GetTagWord(int i) const { return i >= 0 && i < 3 ? tag[i] : nullptr; }
  // Reads the member from the child when the child's name is the member's
  // tag. A child of another name resets an optional member to its zero value.
  virtual bool ReadMember(const TiXmlElement& child, T* record) const = 0;
  // Stores the zero value of the member's type.
  virtual void ResetMember(T* record) const = 0;
  // Appends the member's element; an optional member at its zero value
  // writes nothing.
  virtual bool WriteMember(TiXmlElement& parent, const T& record) const = 0;
  // No member is bound to an attribute.
  virtual bool IsAttribute() const = 0;
  virtual void FillSample(T* record, unsigned seed, int depth) const = 0;

  bool IsOptional() const { return (flags & kXmlMemberOptional) != 0; }
  XmlTagParams TagParams() const { return XmlTagParams{{tag[0], tag[1], tag[2]}}; }

  uint32_t flags = 0;  // bit 0: optional
  const char* tag[3] = {nullptr, nullptr, nullptr};
};

// Designates one member of T by its pointer to member.
template <class T, class M>
class MemberPtrHolder {
 public:
  explicit MemberPtrHolder(M T::*member) : member_(member) {}
  M* MemberAddress(T* record) const { return &(record->*member_); }
  const M* MemberAddress(const T* record) const { return &(record->*member_); }
  void AssignMember(T* record, M&& value) const { record->*member_ = std::move(value); }

 private:
  M T::*member_;
};

// A member of type M of the record type T, bound to a child element.
template <class T, class M>
class FromXmlChildElement final : public IMemberHolder<T> {
 public:
  explicit FromXmlChildElement(M T::*member) : policy_(member) {}

  bool ReadMember(const TiXmlElement& child, T* record) const override {
    if (!XmlTagEquals(child.Value(), this->tag[0])) {
      if (this->IsOptional()) ResetMember(record);
      return false;
    }
    // Read into a fresh value: a failed read leaves the member untouched, and
    // a successful one replaces its whole content.
    M temp{};
    if (!GetXmlBinding<M>().ReadFromElement(child, &temp, this->TagParams())) return false;
    policy_.AssignMember(record, std::move(temp));
    return true;
  }

  void ResetMember(T* record) const override { policy_.AssignMember(record, M{}); }

  bool WriteMember(TiXmlElement& parent, const T& record) const override {
    const M& value = *policy_.MemberAddress(&record);
    if (this->IsOptional() && IsXmlDefault(value)) return true;
    auto element = std::make_unique<TiXmlElement>(this->tag[0]);
    if (!GetXmlBinding<M>().WriteToElement(*element, value, this->TagParams())) return false;
    parent.LinkEndChild(element.release());
    return true;
  }

  bool IsAttribute() const override { return false; }

  void FillSample(T* record, unsigned seed, int depth) const override {
    FillXmlSample(policy_.MemberAddress(record), seed, depth);
  }

 private:
  MemberPtrHolder<T, M> policy_;
};

template <class T, class M>
std::unique_ptr<IMemberHolder<T>> NewMemberHolder(M T::*member) {
  return std::make_unique<FromXmlChildElement<T, M>>(member);
}

// Passed to the constructor that fills the member list.
struct XmlDeclareMembers {};

// The binding of a record type: its member list in declaration order.
template <class T>
class MemberTiXmlBinding final : public TiXmlBinding<T> {
 public:
  using Holders = std::vector<std::unique_ptr<IMemberHolder<T>>>;

  MemberTiXmlBinding() = default;
  // Fills the member list from the record type's DeclareXmlMembers.
  explicit MemberTiXmlBinding(XmlDeclareMembers) { DeclareXmlMembers(*this); }
  MemberTiXmlBinding(const MemberTiXmlBinding&) = delete;
  MemberTiXmlBinding& operator=(const MemberTiXmlBinding&) = delete;

  // Appends a holder as a required member with the given tag words.
  IMemberHolder<T>* AppendMember(const char* tag0, const char* tag1, const char* tag2,
                                 std::unique_ptr<IMemberHolder<T>> holder) {
    holder->flags = 0;
    holder->tag[0] = tag0;
    holder->tag[1] = tag1;
    holder->tag[2] = tag2;
    members_.push_back(std::move(holder));
    return members_.back().get();
  }

  // The declaration lines. The member may belong to a base class of T.
  template <class M, class C>
  void Required(const char* tag, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the member must belong to the record");
    AppendMember(tag, nullptr, nullptr, NewMemberHolder<T, M>(static_cast<M T::*>(member)));
  }
  template <class M, class C>
  void Optional(const char* tag, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the member must belong to the record");
    AppendMember(tag, nullptr, nullptr, NewMemberHolder<T, M>(static_cast<M T::*>(member)))
        ->flags |= kXmlMemberOptional;
  }

  const Holders& Members() const { return members_; }

  // Matches the child elements to the members in declaration order, in one
  // pass: a member reads only the element at the current position.
  bool ReadFromElement(const TiXmlElement& element, T* record,
                       const XmlTagParams&) const override {
    XmlNestingGuard nesting;
    if (nesting.TooDeep()) return false;
    const TiXmlElement* child = element.FirstChildElement();
    bool ok = true;
    for (const auto& holder : members_) {
      if (!child) {
        if (holder->IsOptional()) continue;  // keeps its value
        NoteMissingXmlMember(element, holder->GetTagWord(0));
        ok = false;
        break;
      }
      if (holder->ReadMember(*child, record)) {
        child = child->NextSiblingElement();
      } else if (!holder->IsOptional()) {
        NoteMissingXmlMember(element, holder->GetTagWord(0));
        ok = false;
        break;
      }
    }
    if (child) NoteUnreadXmlElement(*child);
    return ok;
  }

  bool WriteToElement(TiXmlElement& element, const T& record,
                      const XmlTagParams&) const override {
    for (const auto& holder : members_) holder->WriteMember(element, record);
    return true;
  }

 private:
  Holders members_;
};

// ---- Leaves ----

template <class T>
class GenericTiXmlBinding final : public TiXmlBinding<T> {
 public:
  // Always true: a text that does not convert leaves *value as it was.
  bool ReadFromElement(const TiXmlElement& element, T* value,
                       const XmlTagParams&) const override {
    if (const TiXmlElement* inner = element.FirstChildElement()) NoteUnreadXmlElement(*inner);
    if constexpr (std::is_same_v<T, std::string>) {
      *value = XmlLeafText(element);
    } else {
      TextToValue<T>(XmlLeafText(element), value);
    }
    return true;
  }

  bool WriteToElement(TiXmlElement& element, const T& value,
                      const XmlTagParams&) const override {
    if constexpr (std::is_same_v<T, std::string>) {
      WriteXmlLeafText(element, value);
    } else {
      element.LinkEndChild(new TiXmlText(ValueToText<T>(value)));
    }
    return true;
  }
};

// ---- Lists ----

template <class X, class L>
class StlContainerTiXmlBinding final : public TiXmlBinding<L> {
  static_assert(!std::is_same_v<X, bool>, "lists of bool are not bound");

 public:
  StlContainerTiXmlBinding(const char* itemTag, const char* countAttribute)
      : itemTag_(itemTag), countAttribute_(countAttribute) {}

  const char* ItemTag() const { return itemTag_; }
  const char* CountAttribute() const { return countAttribute_; }

  // Every child element is an item, whatever its name; the count attribute is
  // not trusted. The first item that fails is kept and fails the list (unless
  // the item type skips failed items).
  bool ReadFromElement(const TiXmlElement& element, L* list,
                       const XmlTagParams& params) const override {
    list->clear();
    for (const TiXmlElement* child = element.FirstChildElement(); child;
         child = child->NextSiblingElement()) {
      list->emplace_back();
      if (!GetXmlBinding<X>().ReadFromElement(*child, &list->back(), params)) {
        NoteUnreadXmlElement(*child);
        if constexpr (kXmlListSkipsFailedItems<X>) {
          list->pop_back();
          continue;
        }
        return false;
      }
    }
    return true;
  }

  bool WriteToElement(TiXmlElement& element, const L& list,
                      const XmlTagParams& params) const override {
    element.SetAttribute(countAttribute_, ValueToText<unsigned>(static_cast<unsigned>(list.size())));
    for (const X& item : list) {
      auto child = std::make_unique<TiXmlElement>(itemTag_);
      if (!GetXmlBinding<X>().WriteToElement(*child, item, params)) return false;
      element.LinkEndChild(child.release());
    }
    return true;
  }

 private:
  const char* itemTag_;
  const char* countAttribute_;
};

// ---- Entry points ----

template <class T>
typename XmlBindingSelect<T>::type& GetXmlBinding() {
  using Binding = typename XmlBindingSelect<T>::type;
  if constexpr (kIsXmlLeaf<T>) {
    static Binding binding;
    return binding;
  } else if constexpr (IsXmlList<T>::value) {
    using Item = typename T::value_type;
    static_assert(kXmlListItemTag<Item> != nullptr,
                  "declare the item tag of this list type (kXmlListItemTag)");
    static Binding binding(kXmlListItemTag<Item>, "size");
    return binding;
  } else {
    static Binding binding{XmlDeclareMembers{}};
    return binding;
  }
}

// Reads one record (or one list) from an element, whatever its name. The
// record is not cleared first: members the element says nothing about keep
// their values.
template <class T>
bool ReadXmlRecord(const TiXmlElement* element, T* record) {
  if (!element || !record) return false;
  return GetXmlBinding<T>().ReadFromElement(*element, record, XmlTagParams{});
}

// Writes one record (or one list) into an element.
template <class T>
bool WriteXmlRecord(TiXmlElement* element, const T& record) {
  if (!element) return false;
  return GetXmlBinding<T>().WriteToElement(*element, record, XmlTagParams{});
}

template <class M>
void FillXmlSample(M* value, unsigned seed, int depth) {
  if constexpr (std::is_same_v<M, int>) {
    *value = static_cast<int>(seed % 5000u) * ((seed & 1u) ? -1 : 1) + ((seed & 1u) ? -1 : 1);
  } else if constexpr (std::is_same_v<M, unsigned>) {
    *value = 100000u + seed;
  } else if constexpr (std::is_same_v<M, float>) {
    *value = static_cast<float>(seed % 4000u) * 0.25f + 0.5f;
  } else if constexpr (std::is_same_v<M, bool>) {
    *value = true;
  } else if constexpr (std::is_same_v<M, std::string>) {
    *value = "sample " + std::to_string(seed) + " <&>\"'";
  } else if constexpr (IsXmlList<M>::value) {
    value->clear();
    if (depth >= 3) return;
    for (unsigned i = 0; i < 2; ++i) {
      value->emplace_back();
      FillXmlSample(&value->back(), seed * 3u + i + 1u, depth + 1);
    }
  } else {
    unsigned n = 0;
    for (const auto& holder : GetXmlBinding<M>().Members())
      holder->FillSample(value, seed * 31u + (++n) * 7u, depth);
  }
}
