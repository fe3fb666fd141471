// Great classics: characters of stories and legend, and five historical figures.
import { bust, circle, ellipse, line, path, rect, ring, stroke } from "./shapes.mjs";
import { ground, hills, mountains, pines, stars } from "./scenery.mjs";

const shoulders = (x, top, width) =>
  path(
    `M${x - width} 200C${x - width} ${top + 14} ${x - width + 16} ${top} ${x} ${top}C${x + width - 16} ${top} ${x + width} ${top + 14} ${x + width} 200Z`,
  );

function wheelSpokes(cx, cy, r, outer) {
  const parts = [ring(cx, cy, r, 3.5), circle(cx, cy, 4)];
  for (let i = 0; i < 8; i += 1) {
    const a = (i * Math.PI) / 4;
    parts.push(
      line(
        cx + Math.cos(a) * 4,
        cy + Math.sin(a) * 4,
        cx + Math.cos(a) * outer,
        cy + Math.sin(a) * outer,
        2.6,
      ),
    );
  }
  return parts;
}

export const CLASSICS = {
  sherlock: {
    sky: ["#0d1020", "#22253e", "#4a4a62", "#8c8a96"],
    light: {
      x: 46,
      y: 52,
      glow: 58,
      colour: "#e6e2d0",
      disc: '<circle cx="46" cy="52" r="13" fill="#f4efdc"/>',
    },
    back: [
      '<g fill="#1a1c2c"><rect x="158" y="72" width="18" height="110"/><path d="M156 72L167 50L178 72Z"/><rect x="165" y="40" width="3" height="12"/></g>',
      '<circle cx="167" cy="86" r="5.5" fill="#e6dcb8"/><path d="M167 86V82.5M167 86H169.5" stroke="#1a1c2c" stroke-width="1"/>',
      '<path d="M0 164L22 148L44 162H50V140H57V162L82 152L104 164H122V146H128V164H200V200H0Z" fill="#151725"/>',
      '<rect y="150" width="200" height="26" fill="#c8c8d8" opacity=".12"/>',
    ],
    figure: {
      rim: "#f4efdc",
      dark: "#0b0c16",
      parts: [
        path("M34 200L26 178C40 166 60 156 96 156C132 156 152 166 166 178L158 200Z"),
        ...bust({ x: 96, headY: 112, headR: 21, top: 158, width: 56 }),
        path("M75 110C75 90 86 84 96 84C106 84 117 90 117 110Z"),
        path("M76 106L60 113L80 113Z"),
        path("M116 106L132 113L112 113Z"),
        ellipse(96, 84, 6, 2.6),
        stroke("M106 126C116 132 122 134 128 130", 3.5),
        rect(125, 117, 9, 14, 3),
      ],
    },
  },

  chaperon: {
    sky: ["#0b1630", "#183050", "#2d4a6a", "#5a7090"],
    light: {
      x: 140,
      y: 54,
      glow: 62,
      colour: "#e8f0ff",
      disc: '<circle cx="140" cy="54" r="16" fill="#f5f8ff"/>',
    },
    back: [
      (random) => stars(random, 16, "#ffffff", 80),
      pines("#12233a", [
        [18, 172, 84],
        [46, 178, 62],
        [168, 174, 92],
        [192, 180, 60],
        [148, 182, 52],
      ]),
      ground("#0e1a2c", 180),
    ],
    figure: {
      rim: "#ffd6d6",
      dark: "#4a0c16",
      parts: [
        path("M80 128C66 150 52 176 46 200H154C148 176 134 150 120 128Z"),
        path(
          "M72 112C70 88 84 72 104 68L120 58C117 68 122 76 126 92C130 106 128 120 122 134H80C76 128 72 120 72 112Z",
        ),
        stroke("M118 150C126 160 132 166 138 170", 7),
        path("M126 170H160L153 190H133Z"),
        stroke("M130 170C132 155 154 155 156 170", 3),
      ],
    },
  },

  robin: {
    sky: ["#14261a", "#2f4a2c", "#8a9a5a", "#e8d58a"],
    light: {
      x: 58,
      y: 112,
      glow: 82,
      colour: "#ffe6a0",
      disc: '<circle cx="58" cy="112" r="12" fill="#fff0c0"/>',
    },
    back: [
      '<g fill="#1a2a18"><rect x="160" y="40" width="16" height="160"/><path d="M160 120L146 100M176 96L190 80" stroke="#1a2a18" stroke-width="6"/><circle cx="168" cy="30" r="30"/><circle cx="140" cy="16" r="22"/><circle cx="196" cy="40" r="22"/></g>',
      (random) => hills("#22361e", 172, 10, random),
    ],
    figure: {
      rim: "#ffe8a8",
      dark: "#0d160c",
      centre: [96, 120],
      parts: [
        ...bust({ x: 94, headY: 112, headR: 21, top: 156, width: 56 }),
        path("M72 106C76 88 94 84 114 90L126 102C112 99 90 101 72 106Z"),
        stroke("M110 92C122 76 134 72 144 70", 3),
        rect(114, 124, 14, 36, 4, 20),
        line(122, 128, 132, 106, 2),
        line(117, 128, 124, 104, 2),
        stroke("M42 108C22 140 22 170 42 198", 4),
        line(42, 108, 42, 198, 1.2),
        line(42, 153, 84, 150, 2),
      ],
    },
  },

  carmen: {
    sky: ["#2a0c1e", "#7a1c3a", "#e2604a", "#ffc46a"],
    light: {
      x: 150,
      y: 150,
      glow: 82,
      colour: "#ffa860",
      disc: '<circle cx="150" cy="150" r="18" fill="#ffd58a"/>',
    },
    back: [
      '<path fill-rule="evenodd" fill="#3a1020" d="M0 146H200V200H0ZM10 200V170A11 11 0 0 1 32 170V200ZM42 200V170A11 11 0 0 1 64 170V200ZM136 200V170A11 11 0 0 1 158 170V200ZM168 200V170A11 11 0 0 1 190 170V200Z"/>',
      '<rect y="140" width="200" height="6" fill="#2a0a16"/>',
      '<g fill="#ffd08a" opacity=".8"><circle cx="24" cy="40" r="1.2"/><circle cx="60" cy="24" r="1"/><circle cx="120" cy="30" r="1.1"/><circle cx="170" cy="52" r="1"/><circle cx="92" cy="58" r=".9"/></g>',
    ],
    figure: {
      rim: "#ffd08a",
      dark: "#1c0612",
      parts: [
        ...bust({ headY: 114, headR: 20, top: 160, width: 54 }),
        path("M78 100C78 82 92 74 100 74C108 74 122 82 122 100C116 94 84 94 78 100Z"),
        circle(86, 80, 5),
        circle(100, 73, 6),
        circle(114, 80, 5),
        circle(123, 106, 6),
        path("M120 178L150 142A42 42 0 0 1 178 170Z"),
        circle(52, 170, 5),
        circle(60, 163, 5),
        circle(70, 159, 5),
        circle(130, 159, 5),
        circle(140, 163, 5),
        circle(148, 170, 5),
      ],
    },
  },

  quichotte: {
    sky: ["#1a2050", "#5a4a8a", "#e8906a", "#f8d08a"],
    light: {
      x: 40,
      y: 120,
      glow: 80,
      colour: "#ffcf8a",
      disc: '<circle cx="40" cy="120" r="14" fill="#ffe7b0"/>',
    },
    back: [
      (random) => hills("#4a3050", 160, 12, random),
      '<g fill="#2a1a34"><path d="M142 162L146 126H158L162 162Z"/><path d="M144 126L152 116L160 126Z"/><g transform="rotate(20 152 122)"><rect x="150.5" y="92" width="3" height="60"/><rect x="122" y="120.5" width="60" height="3"/></g><path d="M172 166L175 146H183L186 166Z"/><g transform="rotate(-10 179 144)"><rect x="178" y="128" width="2" height="32"/><rect x="163" y="143" width="32" height="2"/></g></g>',
      ground("#2a1a2c", 176),
    ],
    figure: {
      rim: "#ffd6a0",
      dark: "#140c1a",
      parts: [
        ...bust({ x: 90, headY: 110, headR: 18, top: 158, width: 48 }),
        ellipse(90, 96, 25, 4),
        path("M76 96C76 81 104 81 104 96Z"),
        path("M82 122L90 146L98 122Z"),
        line(36, 200, 172, 56, 3),
      ],
    },
  },

  nemo: {
    sky: ["#0a5a6e", "#074256", "#052e40", "#021a28"],
    light: { x: 100, y: 0, glow: 124, colour: "#7fe0e8" },
    back: [
      '<g fill="#bff4ff" opacity=".08"><path d="M60 0H80L40 200H10Z"/><path d="M120 0H136L170 200H140Z"/></g>',
      '<g fill="none" stroke="#bff4ff" stroke-width="1.2" opacity=".6"><circle cx="34" cy="60" r="4"/><circle cx="42" cy="44" r="2.5"/><circle cx="30" cy="30" r="2"/><circle cx="170" cy="80" r="3.5"/><circle cx="176" cy="62" r="2"/></g>',
      '<g fill="none" stroke="#04303a" stroke-width="5" stroke-linecap="round"><path d="M12 200C4 180 20 170 12 150C6 138 14 128 10 118"/><path d="M28 200C24 186 34 176 28 162"/><path d="M190 200C196 182 184 172 190 154"/></g>',
    ],
    figure: {
      rim: "#9ff0f0",
      dark: "#02121c",
      centre: [110, 120],
      parts: [
        ...bust({ x: 96, headY: 112, headR: 21, top: 158, width: 58 }),
        path("M70 98C72 86 84 82 96 82C108 82 120 86 122 98Z"),
        path("M72 98H120C116 104 76 104 72 98Z"),
        path("M76 114C76 142 116 142 116 114C110 126 82 126 76 114Z"),
        ...wheelSpokes(160, 150, 18, 26),
      ],
    },
  },

  walkyrie: {
    sky: ["#0a1428", "#1e3050", "#4a6a8a", "#c0d0d8"],
    light: {
      x: 150,
      y: 88,
      glow: 72,
      colour: "#fff0d0",
      disc: '<circle cx="150" cy="88" r="10" fill="#fffaf0"/>',
    },
    back: [
      '<path d="M0 60C40 40 70 70 110 50C140 36 170 50 200 40V62C170 72 140 58 110 74C70 92 40 62 0 82Z" fill="#7affc8" opacity=".22"/>',
      mountains(
        "#26324a",
        160,
        [
          [20, 120],
          [70, 100],
          [120, 130],
          [170, 106],
        ],
        "#e0e8f0",
      ),
    ],
    figure: {
      rim: "#f0f6ff",
      dark: "#0a1020",
      parts: [
        ...bust({ headY: 112, headR: 21, top: 158, width: 58 }),
        path("M79 108C79 90 90 84 100 84C110 84 121 90 121 108Z"),
        path("M80 98C66 90 56 76 54 62C62 72 68 74 72 72C70 80 76 86 82 90Z"),
        path("M120 98C134 90 144 76 146 62C138 72 132 74 128 72C130 80 124 86 118 90Z"),
        stroke("M80 114C76 132 78 148 74 164", 6),
        stroke("M120 114C124 132 122 148 126 164", 6),
        line(164, 200, 164, 52, 3.5),
        path("M164 34L170 52L164 58L158 52Z"),
      ],
    },
  },

  cleopatre: {
    sky: ["#0c0a26", "#241c52", "#6a3a6a", "#d08a5a"],
    light: {
      x: 152,
      y: 48,
      glow: 60,
      colour: "#f6e8c8",
      disc: '<circle cx="152" cy="48" r="12" fill="#fff6dc"/>',
    },
    back: [
      (random) => stars(random, 30, "#ffffff", 110),
      '<path d="M4 172L52 120L100 172Z" fill="#3a2a4a"/><path d="M52 120L100 172H70Z" fill="#2a1e38"/>',
      '<path d="M96 172L136 132L176 172Z" fill="#33264a"/><path d="M136 132L176 172H152Z" fill="#251b36"/>',
      '<path d="M0 172C50 164 150 176 200 168V200H0Z" fill="#2a1c30"/>',
    ],
    figure: {
      rim: "#ffe6b0",
      dark: "#0e0a1c",
      parts: [
        ...bust({ headY: 110, headR: 20, top: 160, width: 54 }),
        path("M70 122C68 96 82 82 100 82C118 82 132 96 130 122L136 158H118L116 132H84L82 158H64Z"),
        path("M98 84C94 76 96 68 101 68C106 68 106 75 102 80Z"),
        path("M60 166C70 152 84 148 100 148C116 148 130 152 140 166C128 174 72 174 60 166Z"),
      ],
    },
  },

  napoleon: {
    sky: ["#1c1a36", "#4a3a5a", "#b8684a", "#f0b070"],
    light: {
      x: 60,
      y: 132,
      glow: 82,
      colour: "#ffb870",
      disc: '<circle cx="60" cy="132" r="16" fill="#ffd8a0"/>',
    },
    back: [
      (random) => hills("#3a2a3a", 160, 14, random),
      '<path d="M168 166V100" stroke="#2a1c2c" stroke-width="2"/><path d="M169 100H192L188 108L192 116H169Z" fill="#2a1c2c"/>',
      ground("#241824", 178),
    ],
    figure: {
      rim: "#ffd8a0",
      dark: "#120c18",
      parts: [
        ...bust({ headY: 114, headR: 21, top: 160, width: 58 }),
        path("M74 100C78 78 122 78 126 100Z"),
        path(
          "M50 102C60 96 78 88 100 86C122 88 140 96 150 102C138 106 120 102 100 106C80 102 62 106 50 102Z",
        ),
        ellipse(48, 166, 15, 6, -20),
        ellipse(152, 166, 15, 6, 20),
        line(40, 170, 38, 180, 2),
        line(48, 170, 47, 181, 2),
        line(152, 170, 153, 181, 2),
        line(160, 170, 162, 180, 2),
        rect(88, 132, 24, 12, 3),
      ],
    },
  },

  jeanne: {
    sky: ["#14203c", "#3c4a78", "#c0808a", "#f6c89a"],
    light: {
      x: 56,
      y: 120,
      glow: 82,
      colour: "#ffd8a8",
      disc: '<circle cx="56" cy="120" r="14" fill="#ffecc8"/>',
    },
    back: [
      '<path fill="#2a2a44" d="M0 170V140H8V134H14V140H20V134H26V140H34V150H60V124H64V118H70V124H76V118H82V124H86V150H110V142H116V136H122V142H128V136H134V142H140V170Z"/>',
      '<path d="M73 118V104L76 100L79 104V118" fill="#2a2a44"/>',
      '<g fill="#f6c89a" opacity=".8"><rect x="14" y="150" width="3" height="5"/><rect x="72" y="132" width="3" height="5"/><rect x="120" y="150" width="3" height="5"/></g>',
      (random) => stars(random, 8, "#ffffff", 60),
      ground("#1c1c30", 170),
    ],
    figure: {
      rim: "#ffe6c0",
      dark: "#10101e",
      centre: [104, 120],
      parts: [
        ...bust({ x: 92, headY: 112, headR: 20, top: 158, width: 56 }),
        path("M71 114C69 94 81 88 92 88C103 88 115 94 113 114V124H71Z"),
        ellipse(42, 168, 17, 10, -20),
        ellipse(142, 168, 17, 10, 20),
        line(156, 200, 156, 40, 3),
        path("M157 42C170 38 180 48 194 44L190 60L196 76C182 80 170 70 157 74Z"),
      ],
    },
  },

  vinci: {
    sky: ["#2a1838", "#6a3a5a", "#e89a6a", "#fbd89a"],
    light: {
      x: 152,
      y: 118,
      glow: 82,
      colour: "#ffd090",
      disc: '<circle cx="152" cy="118" r="15" fill="#ffe8b8"/>',
    },
    back: [
      '<path d="M20 46C34 36 50 38 60 48C70 38 86 36 100 46M60 48V58M44 42L52 54M76 42L68 54" fill="none" stroke="#fff0d8" stroke-width="1.2" opacity=".45"/>',
      (random) => hills("#5a3a4a", 150, 12, random),
      '<g fill="#2a1a24"><ellipse cx="28" cy="140" rx="6" ry="30"/><ellipse cx="42" cy="148" rx="5" ry="24"/><ellipse cx="174" cy="144" rx="6" ry="28"/></g>',
      (random) => hills("#3a2434", 174, 8, random),
    ],
    figure: {
      rim: "#ffe0b0",
      dark: "#140c16",
      parts: [
        ...bust({ headY: 110, headR: 20, top: 160, width: 58 }),
        path("M76 102C74 88 86 82 100 82C114 82 126 88 124 102C116 98 84 98 76 102Z"),
        path("M78 102C74 118 74 132 80 148H88L86 112Z"),
        path("M122 102C126 118 126 132 120 148H112L114 112Z"),
        path("M82 118C80 142 90 162 100 170C110 162 120 142 118 118C112 128 88 128 82 118Z"),
      ],
    },
  },

  mozart: {
    sky: ["#0e0a24", "#2a1e4a", "#5a3a6a", "#a0708a"],
    light: {
      x: 52,
      y: 50,
      glow: 58,
      colour: "#fff0d8",
      disc: '<circle cx="52" cy="50" r="12" fill="#fff8ea"/>',
    },
    back: [
      '<g fill="#1e1634"><rect x="120" y="130" width="80" height="70"/><circle cx="160" cy="130" r="18"/><rect x="158" y="100" width="4" height="14"/><rect x="0" y="146" width="60" height="54"/><circle cx="30" cy="146" r="12"/></g>',
      '<g fill="#ffe6c8" opacity=".7"><ellipse cx="150" cy="52" rx="4.6" ry="3.3" transform="rotate(-20 150 52)"/><rect x="153.4" y="30" width="1.6" height="22"/><ellipse cx="172" cy="70" rx="4.6" ry="3.3" transform="rotate(-20 172 70)"/><rect x="175.4" y="48" width="1.6" height="22"/><rect x="153.4" y="30" width="23.6" height="3" transform="rotate(18 153 30)"/></g>',
    ],
    figure: {
      rim: "#fff0d8",
      dark: "#0e0a1c",
      parts: [
        shoulders(102, 156, 58),
        rect(96, 124, 14, 36),
        path(
          "M86 102C86 90 94 84 104 84C116 84 124 92 124 106C124 118 118 126 110 128L108 134H98L96 126C92 124 90 120 90 116L85 114L88 108L84 104Z",
        ),
        ellipse(116, 112, 6, 9),
        ellipse(112, 90, 12, 6),
        stroke("M122 104C132 110 134 120 130 130", 5),
        path("M130 116L140 110V122ZM130 116L121 110V122Z"),
        path("M96 138C90 144 94 150 90 158C98 158 104 152 104 142Z"),
      ],
    },
  },
};
