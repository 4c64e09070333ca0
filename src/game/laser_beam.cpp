#include "game/laser_beam.h"

namespace {

// A bar of a kind reflects only after this many frames without a turn frame at that kind, so
// the beam does not catch again on the bar it is leaving.
constexpr int kReflectorPause = 3;

BeamPoint Truncated(double x, double y) {
  return {TruncSat(x), TruncSat(y)};
}

}  // namespace

CLaserBeam::CLaserBeam(BeamPoint start, double sx, double sy)
    : m_dHeadX(start.x + kStepsPerFrame * sx),
      m_dHeadY(start.y + kStepsPerFrame * sy),
      m_dStepX(sx),
      m_dStepY(sy),
      m_tail(start),
      m_bend(start) {}

bool CLaserBeam::InField() const {
  return m_dHeadX > 0 && m_dHeadY < 700 && m_dHeadY > 0 && m_dHeadX < 1000;
}

void CLaserBeam::CountFrame() {
  ++m_nSincePink;
  ++m_nSinceBlue;
}

BeamPoint CLaserBeam::Tip() const {
  return {TruncSat(std::ceil(m_dHeadX)), TruncSat(std::ceil(m_dHeadY))};
}

bool CLaserBeam::MayReflect(Reflector bar) const {
  return (bar == Reflector::kPink ? m_nSincePink : m_nSinceBlue) > kReflectorPause;
}

void CLaserBeam::Reflect(Reflector bar) {
  m_turning = bar;
  m_nTurnFrames = kStepsPerFrame;
  m_bend = Truncated(m_dHeadX, m_dHeadY);
  if (bar == Reflector::kPink) {
    m_dStepY = -m_dStepY;
  } else {
    m_dStepX = -m_dStepX;
  }
}

// The turn in slow motion: each frame the head moves one step along the outgoing path while the
// tail follows the incoming one, so the segment stays five steps long and bends at the bar.
BeamSegment CLaserBeam::AnimateTurn() {
  const int n = m_nTurnFrames;
  // The incoming step is the outgoing one with the reflected component turned back.
  const double inX = *m_turning == Reflector::kBlue ? -m_dStepX : m_dStepX;
  const double inY = *m_turning == Reflector::kPink ? -m_dStepY : m_dStepY;
  m_tail = Truncated(m_bend.x - n * inX, m_bend.y - n * inY);
  m_dHeadX = m_bend.x + (kStepsPerFrame - n) * m_dStepX;
  m_dHeadY = m_bend.y + (kStepsPerFrame - n) * m_dStepY;
  const BeamSegment shown{m_tail, m_bend, Truncated(m_dHeadX, m_dHeadY)};
  (*m_turning == Reflector::kPink ? m_nSincePink : m_nSinceBlue) = 0;
  if (--m_nTurnFrames == 0) m_turning.reset();
  return shown;
}

BeamSegment CLaserBeam::Advance() {
  const BeamPoint head = Truncated(m_dHeadX, m_dHeadY);
  const BeamSegment shown{m_tail, std::nullopt, head};
  m_tail = head;
  m_dHeadX += kStepsPerFrame * m_dStepX;
  m_dHeadY += kStepsPerFrame * m_dStepY;
  return shown;
}
