#pragma once

namespace app {

// One payment at the shop's counter: what it cost, what the child handed over and what came back.
struct Payment {
  int mPrice = 0;
  int mPaid = 0;
  int mChange = 0;
};

// Whether a payment at the counter is right.
class ChangeCheck {
public:
  // The payment is right: what was paid, less the change, is the price, and no more change came back
  // than was paid.
  static bool IsRight(const Payment& aPayment);
  // The amount the child must put on the counter: the price, or the change from aNote.
  static int Wanted(int aPrice, int aNote);
};

}  // namespace app
