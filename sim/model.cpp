#include "sim/model.h"

#include <algorithm>
#include <cmath>

#include "sim/cfloat.h"

namespace sim {

bool is_fieldbus(int c) {
  return c == kFieldbusDeviceNet || c == kFieldbusProfibus || c == kFieldbusInterbus ||
         c == kFieldbusDeviceNet2 || c == kFieldbusCanOpen;
}

std::uint32_t Hardware::module_word_a() const {
  std::uint32_t a = 0;
  for (int i = 0; i < 5; ++i) a |= static_cast<std::uint32_t>(slot[i] & 0xF) << (4 * i);
  return a;
}

static std::uint32_t axis_bytes(const Hardware& h, int module) {
  std::uint32_t w = 0;
  int k = 0;
  for (int i = 0; i < 4 && k < 4; ++i) {
    if (h.axis_module[i] != module) continue;
    w |= static_cast<std::uint32_t>((h.axis_kind[i] & 0xF) | ((h.axis_class[i] & 0xF) << 4))
         << (8 * k);
    ++k;
  }
  return w;
}

std::uint32_t Hardware::module_word_c() const { return axis_bytes(*this, kBuiltInAxes); }
std::uint32_t Hardware::module_word_d() const { return axis_bytes(*this, kAxisModule); }

std::uint32_t Hardware::axis_code_word() const {
  std::uint32_t w = 0;
  for (int i = 0; i < 4; ++i) w |= static_cast<std::uint32_t>(axis_module[i] & 0xF) << (8 * i);
  return w;
}

// One bit (or bit field) per module, RT module and axis of the built-in interface.
std::uint32_t Hardware::config_word() const {
  std::uint32_t w = 0;
  static const int kModule2Bits[] = {1, 2, 5, 6};
  static const int kModule3Bits[] = {3, 4};
  static const int kStepperBits[] = {28, 29, 30};
  int n2 = 0, n3 = 0, n12 = 0;
  for (int c : slot) {
    switch (c) {
      case 1: w |= 1u; break;
      case 2: if (n2 < 4) w |= 1u << kModule2Bits[n2++]; break;
      case 3: if (n3 < 2) w |= 1u << kModule3Bits[n3++]; break;
      case kFieldbusProfibus: w = (w & ~0x700u) | (1u << 8); break;
      case kFieldbusInterbus: w = (w & ~0x700u) | (3u << 8); break;
      case kFieldbusDeviceNet:
      case kFieldbusDeviceNet2:
      case kFieldbusCanOpen: w = (w & ~0x700u) | (5u << 8); break;
      case kAxisModule: w |= 1u << 22; break;
      case kStepperModule:
      case kStepperModule2: if (n12 < 3) w |= 1u << kStepperBits[n12++]; break;
      default: break;
    }
  }
  if (rt[0]) w |= 1u << 14;
  if (rt[1]) w |= 1u << 15;
  if (rt[2]) w |= 1u << 18;
  if (rt[3]) w |= 1u << 19;
  for (int i = 0; i < 4; ++i)
    if (axis_module[i] == kBuiltInAxes) w |= 0x1000000u << i;
  return w;
}

bool Hardware::has_module(int code) const {
  return std::find(slot.begin(), slot.end(), code) != slot.end();
}

int Hardware::first_slot_with(int code) const {
  for (int i = 0; i < 5; ++i)
    if (slot[i] == code) return i + 1;
  return 0;
}

Hardware default_hardware() {
  Hardware h;
  h.slot = {kStepperModule, 0, 0, 0, 0};
  h.axis_module = {kBuiltInAxes, kBuiltInAxes, kStepperModule, 0};
  h.axis_kind = {4, 7, 0, 0};
  h.axis_class = {0, 4, 0, 0};
  return h;
}

Model::Model() {
  for (auto& p : positions) p.fill(double_to_cfloat(65536.0));  // 65536.0 marks "not set"
  for (auto& a : axes) {
    a.params[5404] = Value{0x2000000, true};  // axis ready
    a.params[251] = Value{0, true};           // motion status word
    a.params[5108] = Value{0, true};
    a.params[5110] = Value{0, true};
    a.pairs[0x18][-1] = Value{100.0, false};  // stroke
    a.pairs[0x30][-1] = Value{2.5, false};    // tool load
    a.pairs[0x36][-1] = Value{10.0, false};   // payload
    a.drive_params[8] = Value{0.5, false};    // valve voltage
  }
  io_records[0] = 0x200;  // controller ready
}

void Model::raise_error(std::uint32_t code) {
  if (code == 0) return;
  pending_error = code;
  error_history.push_front(code);
  while (error_history.size() > 32) error_history.pop_back();
}

// Errors of class 8 (program memory and run-time faults) survive the acknowledge: they need
// a reset. The configuration mismatch comes back on every restart until it is resolved.
bool Model::acknowledge_error() {
  if (pending_error == 0) return true;
  if ((pending_error & 0xFF) == 0x08) return false;
  pending_error = 0;
  return true;
}

void Model::reset_error(Clock::time_point now) {
  pending_error = 0;
  ready_at = now + std::chrono::milliseconds(reset_busy_ms);
  for (auto& a : axes) a.jog = 0;
}

void Model::restart(Clock::time_point now) {
  pending_error = 0;
  loader = slave_loader = false;
  fieldbus_loader = false;
  debug = ProgramDebug{};
  test_mode = false;
  dialog_mode = false;
  fc_words.clear();
  for (auto& a : axes) {
    a.jog = 0;
    a.status = 0x100;
    a.trace.running = false;
    a.param_download = false;
  }
  if (full_restart_armed) {
    // A full restart brings the operating mode back to its defaults.
    control_word = 0x00000001;
    start_program_a = start_program_b = 0;
    full_restart_armed = false;
  }
  ready_at = now;
  if (!(configured == found)) raise_error(kErrorConfigMismatch);
}

std::vector<std::uint32_t> Model::program_words(int n) const {
  std::vector<std::uint32_t> w;
  auto it = programs.find(n);
  if (it == programs.end()) return w;
  const auto& b = it->second;
  w.resize((b.size() + 3) / 4);
  for (std::size_t i = 0; i < b.size(); ++i)
    w[i / 4] |= static_cast<std::uint32_t>(b[i]) << (8 * (i % 4));
  return w;
}

// Program memory starts at 0x1000; the programs follow each other in number order. A line is
// five words (line number, then the four compiled words); the base address that the
// controller reports points at the first compiled word of line 0, so base + 5 * line is the
// code word of that line.
constexpr std::uint32_t kProgramMemory = 0x1000;

std::uint32_t Model::program_base(int n) const {
  std::uint32_t addr = kProgramMemory;
  for (const auto& [num, bytes] : programs) {
    if (num == n) return addr + 1;
    addr += static_cast<std::uint32_t>((bytes.size() + 3) / 4);
  }
  return 0;
}

int Model::program_lines(int n) const {
  auto it = programs.find(n);
  return it == programs.end() ? 0 : static_cast<int>(it->second.size() / 20);
}

std::uint32_t Model::memory_word(std::uint32_t address) const {
  // Version bytes of the stepper modules: (0x82C - 4 * slot) << 12 | (0x380 + j).
  const std::uint32_t hi = address >> 12, lo = address & 0xFFF;
  if (hi <= 0x828 && hi >= 0x818 && (0x82C - hi) % 4 == 0 && lo >= 0x380 && lo <= 0x383) {
    const int s = static_cast<int>((0x82C - hi) / 4);
    static const int kShift[] = {8, 0, 16, 24};
    return (stepper_version[s - 1] >> kShift[lo - 0x380]) & 0xFF;
  }
  std::uint32_t addr = kProgramMemory;
  for (const auto& [num, bytes] : programs) {
    (void)num;
    const std::uint32_t words = static_cast<std::uint32_t>((bytes.size() + 3) / 4);
    if (address >= addr && address < addr + words) {
      const std::size_t off = (address - addr) * 4;
      std::uint32_t w = 0;
      for (std::size_t i = 0; i < 4 && off + i < bytes.size(); ++i)
        w |= static_cast<std::uint32_t>(bytes[off + i]) << (8 * i);
      return w;
    }
    addr += words;
  }
  return 0;
}

static void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// 100 entries of three words: base address, number of lines (0 = no program), word sum.
std::vector<std::uint8_t> Model::directory_bytes() const {
  std::vector<std::uint8_t> b;
  for (int n = 0; n < 100; ++n) {
    if (!programs.count(n)) {
      put32(b, 0); put32(b, 0); put32(b, 0);
      continue;
    }
    std::uint32_t sum = 0;
    for (std::uint32_t w : program_words(n)) sum += w;
    put32(b, program_base(n));
    put32(b, static_cast<std::uint32_t>(std::max(1, program_lines(n))));
    put32(b, sum);
  }
  return b;
}

std::vector<std::uint8_t> Model::position_bytes() const {
  std::vector<std::uint8_t> b;
  for (const auto& p : positions)
    for (std::uint32_t w : p) put32(b, w);
  return b;
}

void Model::set_position_bytes(const std::vector<std::uint8_t>& b) {
  for (std::size_t i = 0; i + 4 <= b.size() && i / 16 < positions.size(); i += 4) {
    std::uint32_t w = 0;
    for (int k = 0; k < 4; ++k) w |= static_cast<std::uint32_t>(b[i + k]) << (8 * k);
    positions[i / 16][(i / 4) % 4] = w;
  }
}

// Trace dump of one axis: n, the n ids, configuration word, trigger index, trigger threshold,
// sampling time (1 ms), sample count m, the extension count in mode 1, then m samples of n
// integer words. The samples are a sine of amplitude 1000 per variable, phase-shifted.
void Model::make_trace_dump(int axis) {
  auto& t = axes[axis].trace;
  std::vector<std::uint32_t> d;
  const std::uint32_t n = t.config.empty() ? 0 : std::min<std::uint32_t>(t.config[0], 64);
  d.push_back(n);
  for (std::uint32_t i = 0; i < n; ++i) d.push_back(1 + i < t.config.size() ? t.config[1 + i] : 0);
  auto word = [&](std::size_t i, std::uint32_t dflt) {
    return i < t.config.size() ? t.config[i] : dflt;
  };
  const std::uint32_t cfg = word(1 + n, 0x00010000);
  d.push_back(cfg);
  d.push_back(word(2 + n, 0));
  d.push_back(word(3 + n, 0x80000000u));
  d.push_back(double_to_cfloat(1.0));
  const std::uint32_t m = n ? 200 : 0;
  d.push_back(m);
  if ((cfg >> 24) == 1) d.push_back(0);
  for (std::uint32_t s = 0; s < m; ++s)
    for (std::uint32_t i = 0; i < n; ++i)
      d.push_back(static_cast<std::uint32_t>(static_cast<std::int32_t>(
          std::lround(1000.0 * std::sin(6.283185307179586 * s / m + i)))));
  t.dump = std::move(d);
}

void Model::advance(Clock::time_point now) {
  if (last_advance == Clock::time_point{}) last_advance = now;
  const double dt = std::chrono::duration<double>(now - last_advance).count();
  last_advance = now;
  for (auto& a : axes) {
    if (a.jog == 0) continue;
    a.position += a.jog * a.jog_speed * dt;
  }
}

}  // namespace sim
