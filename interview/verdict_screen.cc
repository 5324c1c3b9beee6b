/*
 * Prints the verdict and the closing list of scores. The fixed texts become CP866 bytes at compile
 * time, while creature names are passed on as stored. WriteVerdictScreen only reads a verdict
 * already computed, whereas WriteTotals takes its scores from the profile tables.
 */
#include "interview/verdict_screen.h"

#include "profiles/profile_tables.h"
#include "runtime/console.h"
#include "runtime/cp866.h"

namespace interview {
namespace {

using runtime::Cp866;

constexpr auto kHeading = Cp866("Результаты обследования:");
constexpr auto kAccuracy = Cp866("Точность идентификации: ");
constexpr auto kDominant = Cp866("Доминирующий генотип: ");
constexpr auto kNoDominant = Cp866("Наука совершенно затрудняется... ?:(");
constexpr auto kSecondary = Cp866("Вторичный генотип: ");
constexpr auto kRecommendation = Cp866("Рекомендация: лечиться, и только лечиться!");

void WriteGenotype(std::string_view label, const std::string& name, int32_t percent) {
  console::Write(label);
  console::Write(name);
  console::Write(" - ");
  console::Write(percent);
  console::Write("%");
  console::EndLine();
}

}  // namespace

void WriteVerdictScreen(const creast_u::RezCrea& verdict) {
  console::Write(kHeading);
  console::EndLine();
  // An empty name means that no creature came first; the accuracy is then left out as well.
  if (!verdict.DominantName.empty()) {
    console::Write(kAccuracy);
    console::Write(verdict.Accuracy);
    console::Write("%");
    console::EndLine();
    WriteGenotype(kDominant, verdict.DominantName, verdict.DominantPercent);
  } else {
    console::Write(kNoDominant);
    console::EndLine();
  }
  if (!verdict.SecondaryName.empty()) {
    WriteGenotype(kSecondary, verdict.SecondaryName, verdict.SecondaryPercent);
  }
  console::Write(kRecommendation);
  console::EndLine();
}

void WriteTotals() {
  for (int32_t i = 0; i < creast_u::CreatureCount; ++i) {
    console::Write("Total ");
    console::Write(creast_u::Creatures[i].name);
    console::Write(" score: ");
    // Scored against the present user profile, so the totals agree with the verdict only while
    // that profile is unchanged.
    console::Write(creast_u::CreatureScore(i));
    console::EndLine();
  }
}

}  // namespace interview
