/*
 * Judges a counter payment with stateless integer arithmetic.
 */
#include "games/ChangeCheck.h"

namespace app {

bool ChangeCheck::IsRight(const Payment& aPayment) {
  return aPayment.mPrice > 0 && aPayment.mChange >= 0 && aPayment.mChange <= aPayment.mPaid &&
         aPayment.mPaid - aPayment.mChange == aPayment.mPrice;
}

// Price 30 and note 50 give 20; without a note, 30.
int ChangeCheck::Wanted(int aPrice, int aNote) { return aNote > 0 ? aNote - aPrice : aPrice; }

}  // namespace app
