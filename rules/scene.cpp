/*
 * Turns the stored zones of one scene into a description of what it does. DescribeAction maps a
 * command code to a kind with its target or file; DescribeScene applies it to the entry slot, the
 * used click slots and the timer, and converts twips to pixels.
 */
#include "rules/scene.h"

#include "rules/rules.h"

namespace vemo {

Action DescribeAction(const SceneArray& scenes, const Zone& zone) {
  Action a;
  a.Command = zone.Command;
  switch (zone.Command) {
    case CMD_NONE:
      a.Kind = ActionKind::None;
      break;
    case CMD_JUMP:
      a.Kind = IsValidJumpTarget(scenes, zone.Jump) ? ActionKind::Jump : ActionKind::FaultyJump;
      a.Target = zone.Jump;
      break;
    case CMD_MIDI:
      a.Kind = ActionKind::Midi;
      a.File = zone.Material;
      break;
    case CMD_WAVE:
      a.Kind = ActionKind::Wave;
      a.File = zone.Material;
      break;
    default:
      a.Kind = ActionKind::End;
  }
  return a;
}

SceneDescription DescribeScene(const SceneArray& scenes, const ScenarioSettings& settings,
                               int16_t n, int tx, int ty) {
  const Scene& scene = scenes[n];
  SceneDescription d;
  d.Number = n;
  d.Picture = scene.Picture;
  d.Entry = DescribeAction(scenes, scene.Zones[ZONE_ON_ENTRY]);
  for (int16_t k = 1; k <= 10; ++k) {
    const Zone& zone = scene.Zones[k];
    if (zone.Command == CMD_NONE) continue;
    ClickZone c;
    c.Slot = k;
    // The cast keeps fractions of a pixel: X1 = 100 with tx = 15 gives 6.67, where integer
    // division would give 6.
    c.Left = static_cast<double>(zone.X1) / tx;
    c.Top = static_cast<double>(zone.Y1) / ty;
    c.Right = static_cast<double>(zone.X2) / tx;
    c.Bottom = static_cast<double>(zone.Y2) / ty;
    // A wave command gets no zone sound before it, so two sounds are not started by one click.
    if (zone.Command != CMD_WAVE && !settings.ZoneSound.Name.empty()) c.Sound = settings.ZoneSound;
    c.Act = DescribeAction(scenes, zone);
    d.Zones.push_back(std::move(c));
  }
  if (!settings.OutOfZoneSound.Name.empty()) d.OutOfZoneSound = settings.OutOfZoneSound;
  d.Timer = DescribeAction(scenes, scene.Zones[ZONE_TIMER]);
  // The timer slot holds its time in X1, not a coordinate.
  d.Time = scene.Zones[ZONE_TIMER].X1;
  return d;
}

}  // namespace vemo
