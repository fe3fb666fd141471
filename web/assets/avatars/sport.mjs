// Sport: twelve disciplines, each an athlete caught in motion.
import { circle, ellipse, holed, line, path, rect, ring, stroke } from "./shapes.mjs";
import { ground, hills, mountains, sea } from "./scenery.mjs";

/** Spectators as dots in a band of stands. */
function crowd(random, top, bottom, fill) {
  let out = `<g fill="${fill}">`;
  for (let i = 0; i < 46; i += 1) {
    const x = Math.round(random() * 2000) / 10;
    const y = Math.round((top + random() * (bottom - top)) * 10) / 10;
    out += `<circle cx="${x}" cy="${y}" r="1.6"/>`;
  }
  return `${out}</g>`;
}

/** A chequered flag of cols x rows squares on a pole. */
function chequered(x, y, size, cols, rows) {
  let out = `<rect x="${x - 2}" y="${y}" width="2" height="70" fill="#d8d8e0"/><rect x="${x}" y="${y}" width="${size * cols}" height="${size * rows}" fill="#101014"/><g fill="#f4f4f8">`;
  for (let r = 0; r < rows; r += 1) {
    for (let c = 0; c < cols; c += 1) {
      if ((r + c) % 2 === 0)
        out += `<rect x="${x + c * size}" y="${y + r * size}" width="${size}" height="${size}"/>`;
    }
  }
  return `${out}</g>`;
}

export const SPORT = {
  football: {
    sky: ["#07122a", "#10264a", "#1e3a5a", "#1a3a2a"],
    light: {
      x: 36,
      y: 34,
      glow: 72,
      colour: "#f0f8ff",
      disc: '<rect x="34.5" y="40" width="3" height="70" fill="#0b1628"/><rect x="22" y="26" width="28" height="15" rx="2" fill="#f6fbff"/>',
    },
    back: [
      '<rect y="100" width="200" height="44" fill="#0d1a30"/>',
      (random) => crowd(random, 104, 140, "#2a3a5a"),
      ground("#123a22", 158),
      '<path d="M0 176H200" stroke="#e8f4e8" stroke-width="1.4" opacity=".7"/>',
      '<g fill="none" stroke="#f4f8ff" stroke-linecap="square"><path d="M44 170V96H156V170" stroke-width="3.5"/><path d="M56 96V164M70 96V164M84 96V164M98 96V164M112 96V164M126 96V164M140 96V164M44 112H156M44 128H156M44 144H156" stroke-width=".7" opacity=".35"/></g>',
    ],
    figure: {
      rim: "#eaf6ff",
      dark: "#06101c",
      centre: [110, 115],
      parts: [
        circle(150, 98, 9),
        path("M141 103L96 127L102 140L147 116Z"),
        stroke("M143 104L166 88", 6),
        stroke("M147 112L170 99", 6),
        circle(168, 86, 5.5),
        circle(172, 97, 5.5),
        circle(181, 78, 8),
        stroke("M100 133L72 150L52 146", 7),
        stroke("M98 127L70 136L50 128", 7),
      ],
    },
  },

  tennis: {
    sky: ["#1a4a8a", "#4a8ac8", "#9ad0f0", "#f0e0b0"],
    light: {
      x: 150,
      y: 40,
      glow: 72,
      colour: "#fff8d0",
      disc: '<circle cx="150" cy="40" r="14" fill="#fffbe6"/>',
    },
    back: [
      ground("#2a6a5a", 150),
      '<path d="M30 200L70 150M170 200L130 150M50 176H150M0 150H200" stroke="#f4fff8" stroke-width="1.6" opacity=".8"/>',
      '<rect y="138" width="200" height="12" fill="#1a3a34" opacity=".7"/><path d="M0 138H200" stroke="#f4fff8" stroke-width="1.8"/>',
    ],
    figure: {
      rim: "#fffbe6",
      dark: "#0a1a2c",
      scale: 1.06,
      centre: [100, 110],
      parts: [
        circle(96, 66, 9),
        path("M91 74H105L109 114L95 116Z"),
        stroke("M104 78L120 54L126 38", 5),
        '<ellipse cx="128" cy="26" rx="8" ry="11" fill="none" stroke-width="3.2" transform="rotate(14 128 26)"/>',
        stroke("M92 78L80 52L78 40", 4.5),
        circle(75, 22, 4),
        stroke("M98 114L92 152L96 196", 6.5),
        stroke("M104 114L120 150L134 172", 6.5),
      ],
    },
  },

  ski: {
    sky: ["#0e2a5a", "#3a6aaa", "#a8c8e8", "#f4f8ff"],
    light: {
      x: 40,
      y: 38,
      glow: 70,
      colour: "#fffef0",
      disc: '<circle cx="40" cy="38" r="12" fill="#fffff4"/>',
    },
    back: [
      mountains(
        "#6a80a8",
        140,
        [
          [30, 72],
          [80, 102],
          [132, 62],
          [180, 92],
        ],
        "#ffffff",
      ),
      '<path d="M0 118L200 178V200H0Z" fill="#e8f0fa"/>',
      '<g fill="#ffffff"><circle cx="46" cy="128" r="2.4"/><circle cx="38" cy="122" r="1.6"/><circle cx="52" cy="120" r="1.8"/><circle cx="30" cy="128" r="1.2"/><circle cx="44" cy="114" r="1.3"/></g>',
    ],
    figure: {
      rim: "#ffffff",
      dark: "#0a1830",
      centre: [100, 120],
      parts: [
        line(54, 133, 150, 161, 4),
        stroke("M96 146L110 130L94 116", 8),
        stroke("M106 150L118 134L102 120", 7),
        path("M92 118L78 98L90 90L104 114Z"),
        circle(82, 88, 8),
        stroke("M90 102L106 114", 5),
        line(104, 114, 126, 150, 2.5),
        line(88, 104, 62, 136, 2.5),
      ],
    },
  },

  patineuse: {
    sky: ["#0a0e2a", "#1e2a5a", "#4a5a9a", "#aac0e8"],
    light: { x: 100, y: 28, glow: 96, colour: "#e8f0ff" },
    back: [
      '<rect y="118" width="200" height="40" fill="#141a3a"/>',
      (random) => crowd(random, 122, 154, "#2a3462"),
      '<rect y="156" width="200" height="12" fill="#1a2448"/>',
      ground("#c8dcf0", 168),
      '<g fill="#ffffff" opacity=".45"><ellipse cx="60" cy="180" rx="30" ry="2"/><ellipse cx="150" cy="188" rx="36" ry="2.4"/></g>',
    ],
    figure: {
      rim: "#eef4ff",
      dark: "#0a1030",
      centre: [100, 120],
      parts: [
        stroke("M104 126L104 192", 7),
        line(94, 196, 114, 196, 2.6),
        stroke("M104 126L78 106", 11),
        circle(66, 98, 9),
        stroke("M74 106L44 92", 4.5),
        stroke("M84 110L110 92", 4.5),
        stroke("M104 126L140 102L162 88", 7),
        path("M88 112L120 122L114 138L90 128Z"),
      ],
    },
  },

  hockey: {
    sky: ["#0c1020", "#1a2440", "#3a4a70", "#8aa0c8"],
    light: { x: 150, y: 30, glow: 84, colour: "#e8f0ff" },
    back: [
      (random) => crowd(random, 110, 146, "#24304e"),
      '<rect y="150" width="200" height="14" fill="#1a2038"/><g fill="#c03a4a"><rect x="14" y="153" width="30" height="8"/><rect x="120" y="153" width="40" height="8"/></g>',
      ground("#d8e6f4", 164),
      '<path d="M0 180H200" stroke="#c03a4a" stroke-width="1.5" opacity=".6"/>',
    ],
    figure: {
      rim: "#eef4ff",
      dark: "#080c18",
      centre: [100, 120],
      parts: [
        circle(104, 70, 11),
        rect(108, 70, 10, 4, 2),
        path("M92 80C82 84 76 96 78 116L118 120C122 100 118 86 108 80Z"),
        stroke("M84 96L70 124", 8),
        stroke("M110 96L86 130", 7),
        line(90, 112, 40, 180, 3.5),
        line(40, 180, 24, 182, 4),
        ellipse(16, 186, 5, 2),
        stroke("M88 118L80 150L92 180", 9),
        stroke("M110 120L128 148L148 162", 9),
        line(86, 185, 100, 185, 3),
        line(142, 167, 157, 164, 3),
      ],
    },
  },

  velo: {
    sky: ["#2a1a4a", "#7a3a6a", "#f08a5a", "#ffd090"],
    light: {
      x: 152,
      y: 116,
      glow: 82,
      colour: "#ffc070",
      disc: '<circle cx="152" cy="116" r="16" fill="#ffe0a0"/>',
    },
    back: [
      mountains("#4a2a4a", 150, [
        [20, 110],
        [70, 130],
        [120, 100],
        [180, 124],
      ]),
      ground("#1e1424", 188),
    ],
    figure: {
      rim: "#ffe0b0",
      dark: "#140a1a",
      scale: 1.02,
      centre: [100, 130],
      parts: [
        ring(62, 166, 21, 3.6),
        ring(138, 166, 21, 3.6),
        circle(62, 166, 3),
        circle(138, 166, 3),
        stroke("M62 166H96L90 130ZM96 166L128 134L90 130M128 134L138 166", 3),
        stroke("M128 134L134 126L141 131", 3),
        stroke("M90 124L124 108", 10),
        circle(134, 100, 8),
        stroke("M124 110L136 128", 5),
        stroke("M90 124L108 144L100 166", 7),
        stroke("M90 124L92 150L82 162", 6),
      ],
    },
  },

  footballeur: {
    sky: ["#1a1840", "#3a3a7a", "#d07a5a", "#f8c070"],
    light: {
      x: 46,
      y: 98,
      glow: 82,
      colour: "#ffc880",
      disc: '<circle cx="46" cy="98" r="14" fill="#ffe2a8"/>',
    },
    back: [
      '<path d="M0 122C60 102 140 102 200 122V160H0Z" fill="#262450"/>',
      (random) => crowd(random, 112, 152, "#3a3a6a"),
      '<g fill="#262450"><rect x="170" y="30" width="3" height="80"/><rect x="160" y="24" width="22" height="10" rx="2"/></g><rect x="162" y="26" width="18" height="6" rx="1" fill="#fff4d8"/>',
      ground("#1e3a2a", 160),
      '<path d="M0 184H200" stroke="#e8f4e8" stroke-width="1.4" opacity=".6"/>',
    ],
    figure: {
      rim: "#ffe6b8",
      dark: "#0e0c1e",
      centre: [100, 120],
      parts: [
        circle(96, 62, 10),
        path("M89 72H106L110 110L92 112Z"),
        stroke("M90 78L64 90L54 104", 5),
        stroke("M106 78L130 70L146 76", 5),
        stroke("M96 110L92 150L96 192", 7),
        line(96, 193, 108, 194, 4),
        stroke("M104 110L128 130L156 130", 7),
        circle(170, 128, 9),
      ],
    },
  },

  cavaliere: {
    sky: ["#1a2a48", "#3a5a8a", "#a0c0d8", "#f0e8c8"],
    light: {
      x: 152,
      y: 40,
      glow: 72,
      colour: "#fff4d0",
      disc: '<circle cx="152" cy="40" r="13" fill="#fffae8"/>',
    },
    back: [(random) => hills("#2a4a3a", 160, 14, random, 4), ground("#3a6a3a", 172)],
    front: [
      '<g><rect x="46" y="150" width="5" height="40" fill="#f4f4f4"/><rect x="150" y="150" width="5" height="40" fill="#f4f4f4"/><rect x="44" y="156" width="114" height="5" fill="#c03a3a"/><rect x="44" y="170" width="114" height="5" fill="#f4f4f4"/><path d="M60 156h12v5h-12zM96 156h12v5h-12zM132 156h12v5h-12z" fill="#f4f4f4"/></g>',
    ],
    figure: {
      rim: "#fff6e0",
      dark: "#0c1420",
      centre: [100, 100],
      parts: [
        ellipse(100, 112, 36, 15, -12),
        path("M124 104L146 74L157 80L140 110Z"),
        ellipse(157, 74, 12, 6, 30),
        path("M147 66L150 58L153 67Z"),
        stroke("M124 118L140 128L132 140", 6),
        stroke("M117 121L130 134L123 145", 6),
        stroke("M72 116L52 130L40 146", 6.5),
        stroke("M76 121L60 140L52 156", 6),
        stroke("M66 106C54 102 46 110 40 118", 5),
        stroke("M104 98L118 78", 9),
        circle(122, 69, 7),
        stroke("M116 84L134 93", 4),
        stroke("M104 100L114 113L108 121", 5),
      ],
    },
  },

  pilote: {
    sky: ["#0a0a14", "#1a1a30", "#3a2a40", "#c04a3a"],
    light: { x: 150, y: 62, glow: 84, colour: "#ffe0c0" },
    back: [
      chequered(20, 26, 7, 5, 4),
      '<rect y="128" width="200" height="28" fill="#1e1a2a"/>',
      '<g fill="#fff0d0" opacity=".6"><circle cx="20" cy="134" r="1.6"/><circle cx="44" cy="134" r="1.6"/><circle cx="68" cy="134" r="1.6"/><circle cx="132" cy="134" r="1.6"/><circle cx="156" cy="134" r="1.6"/><circle cx="180" cy="134" r="1.6"/></g>',
      ground("#1a1a22", 170),
      '<g fill="#d83a3a"><path d="M0 176h16l-6 8H0z"/><path d="M32 176h16l-6 8H26z"/><path d="M64 176h16l-6 8H58z"/><path d="M128 176h16l-6 8h-16z"/><path d="M160 176h16l-6 8h-16z"/></g>',
    ],
    figure: {
      rim: "#ffd8c0",
      dark: "#08080e",
      parts: [
        path("M36 200C36 166 56 150 100 150C144 150 164 166 164 200Z"),
        path("M70 150C76 140 124 140 130 150L122 158H78Z"),
        holed(
          "M70 106a30 30 0 1 0 60 0a30 30 0 1 0 -60 0ZM78 100h44a6 6 0 0 1 0 12h-44a6 6 0 0 1 0-12Z",
        ),
        path("M96 76L118 72L112 80Z"),
        rect(86, 132, 28, 14, 4),
      ],
    },
  },

  plongeuse: {
    sky: ["#1a1a4a", "#6a3a7a", "#f07a6a", "#ffc88a"],
    light: {
      x: 58,
      y: 152,
      glow: 84,
      colour: "#ffb070",
      disc: '<circle cx="58" cy="152" r="18" fill="#ffd8a0"/>',
    },
    back: [
      (random) => sea("#2a2a5a", 160, "#ffc88a", random),
      '<g fill="#1a1430"><rect x="160" y="58" width="40" height="5"/><rect x="186" y="58" width="6" height="102"/><path d="M170 63H176V160H170Z"/></g>',
    ],
    figure: {
      rim: "#ffe0c0",
      dark: "#120c22",
      scale: 1.12,
      centre: [100, 100],
      parts: [
        path("M92 66H108L107 108H93Z"),
        circle(100, 118, 9),
        stroke("M94 104L98 152", 5.5),
        stroke("M106 104L102 152", 5.5),
        stroke("M96 68L97 30", 7),
        stroke("M104 68L103 30", 7),
        line(97, 30, 98, 20, 4),
        line(103, 30, 102, 20, 4),
      ],
    },
  },

  boxe: {
    sky: ["#0c0810", "#24101a", "#4a1a22", "#140a0e"],
    light: { x: 100, y: 18, glow: 112, colour: "#ffd8b8" },
    back: [
      (random) => crowd(random, 92, 116, "#3a1c24"),
      '<g fill="#3a2a2e"><rect x="6" y="108" width="8" height="80"/><rect x="186" y="108" width="8" height="80"/></g>',
      '<path d="M10 120H190M10 140H190" stroke="#d83a3a" stroke-width="2.5"/><path d="M10 130H190M10 156H190" stroke="#f0f0f0" stroke-width="2"/>',
      ground("#2a1a1e", 180),
    ],
    figure: {
      rim: "#ffd8c0",
      dark: "#0e0608",
      parts: [
        path("M38 200C38 164 56 150 100 150C144 150 162 164 162 200Z"),
        rect(92, 118, 16, 36),
        circle(100, 102, 20),
        stroke("M52 162L66 128", 12),
        stroke("M148 162L132 122", 12),
        circle(70, 118, 15),
        circle(130, 110, 15),
      ],
    },
  },

  basket: {
    sky: ["#1a0a2a", "#3a1a5a", "#7a3a8a", "#ff8a5a"],
    light: { x: 40, y: 40, glow: 84, colour: "#ffd0a0" },
    back: [
      '<rect x="148" y="34" width="44" height="30" fill="#f4f0f8" opacity=".25" stroke="#f4f0f8" stroke-width="2"/><rect x="162" y="46" width="16" height="12" fill="none" stroke="#f4f0f8" stroke-width="1.6"/>',
      '<rect x="168" y="64" width="4" height="8" fill="#f4f0f8"/><ellipse cx="170" cy="72" rx="13" ry="3" fill="none" stroke="#ff7a2a" stroke-width="2.4"/><path d="M158 73L162 90M164 74L166 90M170 75V90M176 74L174 90M182 73L178 90" stroke="#f4f0f8" stroke-width=".8" opacity=".7"/>',
      ground("#2a1430", 176),
      '<path d="M20 200C30 180 60 176 100 176C140 176 170 180 180 200" fill="none" stroke="#f4f0f8" stroke-width="1.4" opacity=".5"/>',
    ],
    figure: {
      rim: "#ffd8b8",
      dark: "#12081a",
      centre: [110, 100],
      parts: [
        circle(120, 70, 9),
        path("M112 78L126 80L120 116L104 112Z"),
        stroke("M124 82L144 68L156 62", 6),
        circle(163, 62, 8),
        stroke("M112 84L96 100L90 116", 5),
        stroke("M106 112L92 132L98 152", 7),
        stroke("M116 114L118 140L108 160", 7),
      ],
    },
  },
};
