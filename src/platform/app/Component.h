#pragma once
#include <functional>

class TObject {
  public:
    virtual ~TObject() = default;
};

// Events are optional: an empty function is an unassigned event.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Fires an event if it is assigned. It calls a copy: the handler may destroy the object that
// holds the event.
inline void Fire(const TNotifyEvent& event, TObject* sender) {
    if (!event) return;
    const TNotifyEvent handler = event;
    handler(sender);
}

enum TComponentStateFlag : unsigned {
    csDesigning = 1u << 0,   // shown in a form designer, not running
    csDestroying = 1u << 1,  // its destructor has begun
};

// Something that belongs to an owner (a form) and knows whether it is being destroyed.
// The owner does not hold it: components are members of their form and go with it.
class TComponent : public TObject {
  public:
    explicit TComponent(TComponent* owner = nullptr) : owner_(owner) {}
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    unsigned ComponentState() const { return state_; }
    bool Designing() const { return (state_ & csDesigning) != 0; }
    bool Destroying() const { return (state_ & csDestroying) != 0; }
    void SetDesigning(bool designing) {
        state_ = designing ? state_ | csDesigning : state_ & ~unsigned{csDesigning};
    }

  protected:
    // Called first thing by the destructors that must know.
    void MarkDestroying() { state_ |= csDestroying; }

  private:
    TComponent* owner_;
    unsigned state_ = 0;
};
