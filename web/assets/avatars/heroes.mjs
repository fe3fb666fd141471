// Film heroes: adventure and trades.
import {
  bust,
  circle,
  ellipse,
  holed,
  line,
  path,
  rect,
  ring,
  starPoints,
  stroke,
} from "./shapes.mjs";
import { city, clouds, ground, hills, mountains, sea, stars, streaks } from "./scenery.mjs";

export const HEROES = {
  cowboy: {
    sky: ["#2b1a4a", "#8a3b5c", "#f08a4b", "#ffd28a"],
    light: {
      x: 152,
      y: 140,
      glow: 74,
      colour: "#ffb25c",
      disc: '<circle cx="152" cy="140" r="16" fill="#ffe3a3"/>',
    },
    back: [
      '<path d="M0 150H18L25 126H58L65 150L128 152L135 134H162L168 152L200 150V200H0Z" fill="#5a2a3a"/>',
      '<path d="M28 200V130M28 162H19V144M28 154H38V138" fill="none" stroke="#3a1a2a" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>',
      ground("#2a1424", 176),
    ],
    figure: {
      rim: "#ffcf8a",
      dark: "#1a0d1a",
      parts: [
        ...bust({ headY: 110, headR: 22, top: 154, width: 58 }),
        path("M80 92C80 76 84 66 92 64C96 66 104 66 108 64C116 66 120 76 120 92Z"),
        path(
          "M44 86C52 94 70 98 100 98C130 98 148 94 156 86C158 94 148 104 100 105C52 104 42 94 44 86Z",
        ),
        path("M86 156L114 156L100 170Z"),
        stroke("M134 152a19 11 0 1 0 38 0a19 11 0 1 0 -38 0", 3),
        stroke("M140 161C134 170 130 178 128 186", 3),
      ],
    },
  },

  aviatrice: {
    sky: ["#1e3a6e", "#4f7fc0", "#9cc3e8", "#f6d9b0"],
    light: {
      x: 46,
      y: 58,
      glow: 80,
      colour: "#fff2c4",
      disc: '<circle cx="46" cy="58" r="13" fill="#fff7de"/>',
    },
    back: [
      clouds(
        "#ffffff",
        [
          [150, 62, 1.3],
          [34, 118, 1.5],
          [168, 128, 1.1],
        ],
        0.7,
      ),
      '<g fill="#2c4470"><rect x="140" y="36" width="26" height="2.4" rx="1"/><rect x="140" y="43" width="26" height="2.4" rx="1"/><rect x="150" y="36" width="6" height="10" rx="2"/><path d="M156 41L174 40L176 37L178 44L156 45Z"/><rect x="144" y="37" width="1.4" height="8"/><rect x="161" y="37" width="1.4" height="8"/></g>',
      '<path d="M0 176C20 166 40 172 56 166C74 160 92 170 112 164C134 158 150 170 170 164C184 160 194 164 200 162V200H0Z" fill="#e8eef8" opacity=".9"/>',
    ],
    figure: {
      rim: "#fff1cf",
      dark: "#15233f",
      parts: [
        ...bust({ headY: 108, headR: 23, top: 154, width: 60 }),
        path("M75 106C75 82 88 74 100 74C112 74 125 82 125 106Z"),
        rect(72, 102, 11, 28, 5),
        rect(117, 102, 11, 28, 5),
        rect(74, 82, 52, 6, 3),
        circle(89, 84, 9),
        circle(111, 84, 9),
        path("M110 148C128 142 146 132 178 130C170 136 168 140 180 145C162 150 144 154 116 160Z"),
      ],
    },
  },

  astronaute: {
    sky: ["#03040c", "#0b0f2a", "#1d1840", "#3a2452"],
    light: {
      x: 152,
      y: 50,
      glow: 60,
      colour: "#9fb7ff",
      disc: '<circle cx="152" cy="50" r="15" fill="#c9d4ff"/><ellipse cx="152" cy="50" rx="28" ry="6.5" fill="none" stroke="#e6ecff" stroke-width="2.2" transform="rotate(-18 152 50)"/>',
    },
    back: [
      (random) => stars(random, 40, "#ffffff", 150),
      '<path d="M0 170Q100 148 200 170V200H0Z" fill="#2a2438"/>',
      '<g fill="#1f1a2c"><ellipse cx="26" cy="178" rx="12" ry="3.5"/><ellipse cx="176" cy="182" rx="16" ry="4"/><ellipse cx="150" cy="168" rx="7" ry="2"/></g>',
    ],
    figure: {
      rim: "#c9d4ff",
      dark: "#07081a",
      centre: [100, 110],
      parts: [
        path("M32 200C32 164 50 146 100 146C150 146 168 164 168 200Z"),
        rect(26, 162, 16, 38, 5),
        rect(158, 162, 16, 38, 5),
        ellipse(100, 142, 28, 8),
        holed(
          "M66 104a34 34 0 1 0 68 0a34 34 0 1 0 -68 0ZM78 108a22 16 0 1 0 44 0a22 16 0 1 0 -44 0Z",
        ),
        line(126, 80, 136, 58, 2.5),
        circle(136, 56, 3.5),
      ],
    },
  },

  espionne: {
    sky: ["#0a0d24", "#1b2150", "#4a3a78", "#c0698a"],
    light: {
      x: 150,
      y: 46,
      glow: 52,
      colour: "#d8e2ff",
      disc: '<circle cx="150" cy="46" r="14" fill="#f3f5ff"/>',
    },
    back: [
      (random) => stars(random, 18, "#ffffff", 90),
      (random) => city("#1a1838", 160, random, "#ffd98a", 10),
    ],
    figure: {
      rim: "#ffc0d8",
      dark: "#0b0a1c",
      parts: [
        ...bust({ headY: 112, headR: 21, top: 156, width: 56 }),
        path(
          "M78 114C76 94 88 88 100 88C112 88 124 94 122 114C122 126 118 132 112 134H88C82 132 78 126 78 114Z",
        ),
        '<path transform="rotate(-10 100 92)" d="M82 94C82 76 90 70 100 72C110 70 118 76 118 94Z"/>',
        ellipse(100, 94, 36, 6, -10),
        path("M68 160L84 132L94 154Z"),
        path("M132 160L116 132L106 154Z"),
      ],
    },
  },

  detective: {
    sky: ["#0e1420", "#1f2a38", "#3c4a58", "#7a8a90"],
    light: {
      x: 40,
      y: 62,
      glow: 62,
      colour: "#ffd98f",
      disc: '<rect x="37" y="64" width="4" height="136" fill="#141b26"/><path d="M30 56h20l-4 11h-12z" fill="#ffe7b0"/><rect x="34" y="52" width="12" height="4" rx="1" fill="#141b26"/>',
    },
    back: [
      (random) => city("#18212e", 150, random, "#e8c57a", 8),
      (random) => streaks(random, 42, "#cfe0ff", 8, -2),
      ground("#121922", 184),
    ],
    figure: {
      rim: "#ffdca0",
      dark: "#0a0e16",
      centre: [110, 120],
      parts: [
        ...bust({ x: 104, headY: 110, headR: 22, top: 156, width: 58 }),
        path("M84 96C84 76 92 70 104 72C116 70 124 76 124 96C116 92 92 92 84 96Z"),
        path("M68 98C80 91 128 91 140 98C132 105 76 105 68 98Z"),
        path("M72 162L86 136L96 158Z"),
        ring(152, 116, 14, 4.5),
        line(142, 127, 128, 146, 5.5),
        circle(126, 150, 7),
      ],
    },
  },

  danseuse: {
    sky: ["#12051f", "#3a0f3d", "#7a1f4f", "#2a0a20"],
    light: { x: 100, y: 26, glow: 112, colour: "#ffd6f0" },
    back: [
      '<path d="M82 0H118L172 200H28Z" fill="#ffe6f5" opacity=".12"/>',
      '<path d="M0 0H36C28 40 38 80 27 120C20 150 30 180 23 200H0Z" fill="#5a0f2e"/>',
      '<path d="M200 0H164C172 40 162 80 173 120C180 150 170 180 177 200H200Z" fill="#5a0f2e"/>',
      '<path d="M12 0V200M188 0V200" stroke="#3f0a20" stroke-width="3"/>',
      ground("#1a0613", 184),
      '<ellipse cx="100" cy="190" rx="46" ry="6" fill="#ffd6f0" opacity=".18"/>',
    ],
    figure: {
      rim: "#ffd6f0",
      dark: "#14040f",
      scale: 1.1,
      centre: [100, 100],
      parts: [
        circle(100, 50, 9),
        circle(100, 39, 5),
        rect(97, 57, 6, 8),
        path("M91 64H109L106 98H94Z"),
        stroke("M93 67C80 62 78 42 92 31", 4.5),
        stroke("M107 67C120 62 122 42 108 31", 4.5),
        path("M64 102C80 93 120 93 136 102C128 110 72 110 64 102Z"),
        stroke("M98 106L100 194", 6),
        stroke("M104 106L119 131L103 147", 5.5),
      ],
    },
  },

  pirate: {
    sky: ["#1e1b4b", "#7b2f5e", "#e86a3a", "#ffb65c"],
    light: {
      x: 58,
      y: 142,
      glow: 80,
      colour: "#ffb347",
      disc: '<circle cx="58" cy="142" r="18" fill="#ffd27a"/>',
    },
    back: [
      (random) => sea("#2a2850", 142, "#ffc27a", random),
      '<g fill="#1a1433"><path d="M132 140h38l-6 7h-27z"/><rect x="149" y="108" width="2" height="32"/><rect x="160" y="114" width="1.6" height="26"/><path d="M151 110L166 122L151 132Z"/><path d="M161 116L172 126L161 134Z"/><path d="M149 108L140 134L149 134Z"/></g>',
    ],
    figure: {
      rim: "#ffcf8f",
      dark: "#160f22",
      parts: [
        ...bust({ headY: 112, headR: 22, top: 156, width: 60 }),
        path("M80 96C82 78 118 78 120 96Z"),
        path(
          "M64 96C78 86 90 94 100 80C110 94 122 86 136 96C126 101 118 103 100 103C82 103 74 101 64 96Z",
        ),
        path("M83 120C85 140 115 140 117 120C112 130 88 130 83 120Z"),
        ellipse(140, 142, 8, 13, 20),
        circle(136, 128, 6),
        path("M131 127L125 130L131 132Z"),
        path("M144 152L155 170L152 171L140 156Z"),
      ],
    },
  },

  star: {
    sky: ["#190b33", "#3d1560", "#8c2f7e", "#f07fa0"],
    light: {
      x: 150,
      y: 46,
      glow: 64,
      colour: "#ffe9a8",
      disc: `<path d="${starPoints(150, 46, 17, 7)}" fill="#fff3c8"/>`,
    },
    back: [
      (random) => stars(random, 22, "#ffe9f4", 120),
      '<g fill="#ffe9f4" opacity=".1"><path d="M0 200L24 200L120 0L106 0Z"/><path d="M200 200L176 200L80 0L94 0Z"/></g>',
      '<path d="M0 168C40 150 70 164 100 156C130 148 160 160 200 150V200H0Z" fill="#2a0f3a"/>',
    ],
    figure: {
      rim: "#ffd1ec",
      dark: "#16081f",
      parts: [
        ...bust({ headY: 110, headR: 21, top: 158, width: 54 }),
        path(
          "M74 114C70 98 80 82 96 82C116 80 130 94 128 112C130 122 126 130 130 138C122 140 118 132 118 126H82C82 134 76 140 70 138C74 130 72 122 74 114Z",
        ),
        stroke("M144 176C156 154 158 136 150 118", 9),
        circle(150, 112, 6),
        circle(86, 132, 2.5),
        circle(114, 132, 2.5),
      ],
    },
  },

  samourai: {
    sky: ["#2b0f14", "#6b1d22", "#d2513a", "#f3b27a"],
    light: {
      x: 100,
      y: 80,
      glow: 92,
      colour: "#ff7a4a",
      disc: '<circle cx="100" cy="80" r="34" fill="#e8432e"/>',
    },
    back: [
      '<path d="M14 172L80 112C90 105 110 105 120 112L186 172Z" fill="#3a1420"/>',
      '<path d="M80 112C90 105 110 105 120 112L112 120L104 114L96 122L88 114Z" fill="#f1d6c8"/>',
      '<path d="M0 30C20 34 36 44 52 60M28 38C30 30 38 26 44 26" fill="none" stroke="#2a0d12" stroke-width="3" stroke-linecap="round"/>',
      '<g fill="#ffb7c8"><circle cx="14" cy="28" r="3"/><circle cx="34" cy="44" r="3.4"/><circle cx="46" cy="26" r="2.6"/><circle cx="50" cy="56" r="3"/><circle cx="24" cy="36" r="2.2"/></g>',
      ground("#1e0a10", 176),
    ],
    figure: {
      rim: "#ffb08a",
      dark: "#14060a",
      parts: [
        ...bust({ headY: 106, headR: 21, top: 152, width: 50 }),
        rect(96, 76, 8, 12, 3),
        ellipse(100, 76, 7, 4),
        path("M34 164L58 148H142L166 164L152 170H48Z"),
        line(62, 152, 40, 112, 5),
        ellipse(57, 144, 7, 2.5, -60),
      ],
    },
  },

  jazz: {
    sky: ["#0b0716", "#1f1030", "#3b1a3c", "#5a2a2a"],
    light: { x: 72, y: 60, glow: 84, colour: "#ffcf7a" },
    back: [
      '<g fill="#ffd9a0" opacity=".75"><ellipse cx="150" cy="58" rx="5" ry="3.6" transform="rotate(-20 150 58)"/><rect x="153.5" y="34" width="1.8" height="24"/><path d="M155 34C162 38 166 42 164 50C162 44 160 42 155 40Z"/><ellipse cx="172" cy="86" rx="4.4" ry="3.2" transform="rotate(-20 172 86)"/><rect x="175" y="66" width="1.6" height="20"/><ellipse cx="186" cy="80" rx="4.4" ry="3.2" transform="rotate(-20 186 80)"/><rect x="189" y="60" width="1.6" height="20"/><rect x="175" y="60" width="16" height="3"/></g>',
      '<g fill="#2a1420" opacity=".8"><rect x="0" y="118" width="200" height="2"/><rect x="0" y="136" width="200" height="2"/><rect x="0" y="154" width="200" height="2"/></g>',
      ground("#140b12", 182),
    ],
    figure: {
      rim: "#ffd08a",
      dark: "#0e0712",
      centre: [90, 120],
      parts: [
        ...bust({ x: 82, headY: 108, headR: 21, top: 152, width: 52 }),
        circle(66, 98, 11),
        circle(74, 86, 12),
        circle(88, 82, 12),
        circle(100, 90, 10),
        circle(63, 112, 9),
        line(140, 198, 140, 126, 3.5),
        ellipse(140, 198, 18, 3),
        rect(131, 98, 16, 27, 8, 15),
        stroke("M114 172C126 152 130 136 134 126", 8),
      ],
    },
  },

  superheros: {
    sky: ["#060b1f", "#12204a", "#2a3f7a", "#6a7fc0"],
    light: {
      x: 100,
      y: 58,
      glow: 72,
      colour: "#dfe8ff",
      disc: '<circle cx="100" cy="58" r="22" fill="#f2f6ff"/>',
    },
    back: [
      (random) => stars(random, 16, "#ffffff", 100),
      (random) => city("#0d1633", 178, random, "#ffe08a", 7),
    ],
    figure: {
      rim: "#e6eeff",
      dark: "#070b1a",
      scale: 1.08,
      centre: [100, 110],
      parts: [
        circle(100, 70, 11),
        rect(96, 78, 8, 8),
        path("M84 84H116L120 118L112 132H88L80 118Z"),
        path("M84 86L64 104L82 122L87 115L76 104L89 95Z"),
        path("M116 86L136 104L118 122L113 115L124 104L111 95Z"),
        path("M88 130L78 196H90L100 146L110 196H122L112 130Z"),
        path("M84 84C60 110 40 150 28 196L70 190C74 160 80 130 88 110Z"),
        path("M116 84C140 110 162 146 176 190L136 194C128 160 120 130 112 110Z"),
      ],
    },
  },

  guerriere: {
    sky: ["#1a2a4a", "#4a5a8a", "#e08a6a", "#ffd2a0"],
    light: {
      x: 140,
      y: 128,
      glow: 82,
      colour: "#ffc88a",
      disc: '<circle cx="140" cy="128" r="15" fill="#ffe2b0"/>',
    },
    back: [
      mountains(
        "#3a3358",
        150,
        [
          [30, 108],
          [78, 126],
          [130, 96],
          [180, 118],
        ],
        "#d8c8d8",
      ),
      (random) => hills("#272238", 168, 12, random),
    ],
    figure: {
      rim: "#ffd0a8",
      dark: "#14101f",
      centre: [104, 120],
      parts: [
        ...bust({ x: 96, headY: 110, headR: 21, top: 154, width: 56 }),
        path("M75 108C75 88 86 82 96 82C106 82 117 88 117 108Z"),
        rect(93, 104, 6, 16, 2),
        path("M80 86C84 66 104 58 122 64C110 66 100 72 96 84Z"),
        stroke("M76 112C70 128 72 142 66 158", 6),
        line(150, 200, 150, 64, 3.5),
        path("M150 44L157 62L150 69L143 62Z"),
        circle(48, 170, 25),
      ],
    },
  },
};
