// An ordered list of the parts of one owner and the steps that reach all of
// them: built in the order they join, torn down in reverse, resized and told
// of the Escape key in one walk each. The list knows no part: each joins with
// the steps it takes, and a step it has no use for stays empty.
//
// A part stays in a typed slot of its owner, where the code that uses it
// names it; the list deletes an owned part by resetting that slot. A part
// that lives in place (a value of the owner) is never deleted: it is stopped
// at every teardown and stays in the list.
#pragma once
#include <memory>
#include <vector>

#include "platform/WinTypes.h"

template <class T>
struct PartSteps {
  // Teardown, before any part is deleted: streams, callbacks and workers end.
  void (*stop)(T&) = nullptr;
  // The owner's client area changed.
  void (*resize)(T&, const RECT& client) = nullptr;
  // The Escape key: leave full screen.
  void (*escape)(T&) = nullptr;
  // The owner's window exists.
  void (*window)(T&, HWND owner) = nullptr;
};

class PartList {
 public:
  PartList() = default;
  PartList(const PartList&) = delete;
  PartList& operator=(const PartList&) = delete;
  ~PartList() { TearDown(); }

  // An owned part: kept in `slot` until the teardown resets it.
  template <class T>
  T& Add(std::unique_ptr<T>& slot, std::unique_ptr<T> part, PartSteps<T> steps = {}) {
    slot = std::move(part);
    m_parts.push_back(std::make_unique<Entry<T>>(&slot, nullptr, steps));
    return *slot;
  }
  // A part in place: it lives as long as its owner.
  template <class T>
  void Add(T& part, PartSteps<T> steps) {
    m_parts.push_back(std::make_unique<Entry<T>>(nullptr, &part, steps));
  }

  // Every part stops, then every owned part is deleted, each pass from the
  // last part built to the first: nothing is running while anything goes,
  // and each part goes before what was there when it was built. Owned parts
  // leave the list, so a second teardown only stops the parts in place.
  void TearDown();
  void Resize(const RECT& client) const;
  void Escape() const;
  void WindowCreated(HWND owner) const;

 private:
  struct Step {
    virtual ~Step() = default;
    virtual void Stop() = 0;
    virtual void Release() = 0;  // deletes an owned part
    virtual bool Owned() const = 0;
    virtual void Resize(const RECT& client) = 0;
    virtual void Escape() = 0;
    virtual void WindowCreated(HWND owner) = 0;
  };

  template <class T>
  class Entry final : public Step {
   public:
    Entry(std::unique_ptr<T>* slot, T* inPlace, PartSteps<T> steps)
        : m_slot(slot), m_inPlace(inPlace), m_steps(steps) {}
    void Stop() override {
      if (T* part = Get(); part && m_steps.stop) m_steps.stop(*part);
    }
    void Release() override {
      if (m_slot) m_slot->reset();
    }
    bool Owned() const override { return m_slot != nullptr; }
    void Resize(const RECT& client) override {
      if (T* part = Get(); part && m_steps.resize) m_steps.resize(*part, client);
    }
    void Escape() override {
      if (T* part = Get(); part && m_steps.escape) m_steps.escape(*part);
    }
    void WindowCreated(HWND owner) override {
      if (T* part = Get(); part && m_steps.window) m_steps.window(*part, owner);
    }

   private:
    T* Get() const { return m_slot ? m_slot->get() : m_inPlace; }
    std::unique_ptr<T>* const m_slot;
    T* const m_inPlace;
    const PartSteps<T> m_steps;
  };

  std::vector<std::unique_ptr<Step>> m_parts;  // in the order they joined
};
