/*
 * Plays one input through the game session: the decoder turns bytes into steps, each step's dialog
 * answer is queued before its messages, and each message is checked against counters taken just
 * before it. What the input reached is gathered partly along the way and partly at the end, before
 * the next match starts.
 */
#include "fuzz_run.h"

#include "event_decoder.h"
#include "invariants.h"
#include "resources/resource_ids.h"
#include "session.h"
#include "sound/sound_effect.h"

namespace {

bool StartsMatch(const Message& m) {
  return m.kind == Message::Kind::kCommand && m.code == static_cast<uint32_t>(res::ID_FILE_NEW);
}

void Record(FuzzSession& session, FuzzOutcome& out) {
  const CBRAMORIIDoc& doc = session.Doc();
  out.leftHits = doc.m_tankLeft.m_nHits, out.rightHits = doc.m_tankRight.m_nHits;
  out.leftShots = doc.m_tankLeft.m_nShots, out.rightShots = doc.m_tankRight.m_nShots;
  out.leftX = doc.m_tankLeft.m_nX, out.rightX = doc.m_tankRight.m_nX;
  out.gameOver = out.gameOver || session.View().m_bGameOver;
  for (const TestHost::SoundRecord& sound : session.Host().Sounds())
    out.laserSounds += SoundEffectId(sound.data) == res::kSndLaser;
  for (const TestHost::DialogRecord& d : session.Host().Dialogs())
    out.dialogs.push_back(d.templateId);
}

}  // namespace

FuzzOutcome RunFuzzInput(const uint8_t* data, size_t size) {
  FuzzSession& session = FuzzSession::Get();
  const CBRAMORIIDoc& doc = session.Doc();
  EventDecoder decoder(data, size);
  FuzzStep step;
  FuzzOutcome out;
  try {
    // The charge and the mode are read anew for each step, since the step before may have changed
    // them.
    while (decoder.Next({doc.m_nCharge, doc.m_bAlienMode}, step)) {
      if (step.dialog) session.Host().ScriptDialog(std::move(*step.dialog));
      for (int i = 0; i < step.repeat; ++i) {
        const Counters before = Snapshot(doc);
        // Counted before the dispatch, so a message that ends the program by throwing is included.
        ++out.events;
        session.App().DispatchMessage(step.message);
        CheckInvariants(doc, before, StartsMatch(step.message));
        out.aimed = out.aimed || doc.m_bAlienMode;
        out.gameOver = out.gameOver || session.View().m_bGameOver;
      }
      Check(session.Host().PendingDialogScripts() == 0, "the scripted dialog opened");
    }
  } catch (const TestExit&) {
    // Space on the statistics screen or a cancelled names dialog: the program ended.
    out.exited = true;
  }
  // The scores and positions must be read before the new match replaces them.
  Record(session, out);
  session.StartNewMatch();
  return out;
}
